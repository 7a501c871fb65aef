#pragma once
// Named countdown timers for the whole run: run an action once after a delay
// or every period until deleted. One manager per game, kept in the shared
// state so scene loads do not touch it; the driver TimerRunCode, on the
// persistent object "AdAndMusic", steps it once a frame in scaled time, so a
// time scale of 0 stops every timer.
//
//   TimerMgr::Instance(engine).Repeated("ShowCustomAd30s", 30.0f, [] {});
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SharedState.h"

namespace dl {

class Engine;

enum class ETimerType { OneShot = 0, Repeated = 1 };

struct MyTimer {
    std::string key;
    float time = 0.0f;    // delay or period, seconds
    float curTime = 0.0f; // seconds since the last run
    ETimerType type = ETimerType::OneShot;
    std::function<void()> action;
    bool isDead = false;

    MyTimer(std::string key, float time, ETimerType type, std::function<void()> action)
        : key(std::move(key)), time(time), type(type), action(std::move(action)) {}
};

class TimerMgr {
public:
    static TimerMgr& Instance(Engine& engine);

    // False (nothing added) while the key is taken, even by a dead timer not yet removed.
    bool AddTimer(std::unique_ptr<MyTimer> timer);
    bool OneShot(const std::string& key, float seconds, std::function<void()> action);
    bool Repeated(const std::string& key, float seconds, std::function<void()> action);
    // Marks for removal at the next step; false when absent (or, for all, when empty).
    bool DeleteTimer(const std::string& key);
    bool DeleteAllTimer();

    // One frame of `d` scaled seconds. A repeating timer runs at most once a
    // step and restarts from 0, dropping any overshoot.
    void Update(float d);

    bool has(const std::string& key) const { return mAllTimerManagerMap.count(key) != 0; }
    std::size_t size() const { return mAllTimerManagerMap.size(); }

    std::map<std::string, std::unique_ptr<MyTimer>> mAllTimerManagerMap;

private:
    std::vector<std::string> removal_;
};

// Owner TimerMgr: the manager itself (class-level sInstance).
struct TimerMgrShared : SharedGroup {
    std::unique_ptr<TimerMgr> sInstance;
};

} // namespace dl
