/*
 * Keeps keyed timers in one map and advances them by the frame time it is handed. Adding is
 * refused while a key exists, deleting only sets isDead, and Update is where entries are erased. A
 * deleted key therefore stays taken until the next Update has run.
 */
#include "rewards/TimerMgr.h"

#include "engine/runtime/Engine.h"

namespace dl {

TimerMgr& TimerMgr::Instance(Engine& engine) {
    auto& holder = engine.shared().get<TimerMgrShared>();
    if (!holder.sInstance) holder.sInstance = std::make_unique<TimerMgr>();
    return *holder.sInstance;
}

bool TimerMgr::AddTimer(std::unique_ptr<MyTimer> timer) {
    if (!timer || mAllTimerManagerMap.count(timer->key)) return false;
    // Copied, not moved, so the timer keeps its own key after the map has taken one.
    std::string k = timer->key;
    mAllTimerManagerMap.emplace(std::move(k), std::move(timer));
    return true;
}

bool TimerMgr::OneShot(const std::string& key, float seconds, std::function<void()> action) {
    return AddTimer(std::make_unique<MyTimer>(key, seconds, ETimerType::OneShot, std::move(action)));
}

bool TimerMgr::Repeated(const std::string& key, float seconds, std::function<void()> action) {
    return AddTimer(std::make_unique<MyTimer>(key, seconds, ETimerType::Repeated, std::move(action)));
}

bool TimerMgr::DeleteTimer(const std::string& key) {
    auto it = mAllTimerManagerMap.find(key);
    if (it == mAllTimerManagerMap.end()) return false;
    it->second->isDead = true;
    return true;
}

bool TimerMgr::DeleteAllTimer() {
    if (mAllTimerManagerMap.empty()) return false;
    for (auto& [k, t] : mAllTimerManagerMap) t->isDead = true;
    return true;
}

void TimerMgr::Update(float d) {
    removal_.clear();
    // Actions may only mark timers (deleting is marking); a timer added from
    // an action joins the map but is not visited until the next step's walk
    // reaches it, which std::map iteration tolerates.
    for (auto& [k, t] : mAllTimerManagerMap) {
        if (t->isDead) {
            removal_.push_back(k);
            continue;
        }
        t->curTime += d;
        if (t->time <= t->curTime) {
            // With time 1.0 and steps of 0.4 the action runs at 1.2, and the extra 0.2 is lost.
            t->curTime = 0.0f;
            if (t->action) t->action();
            if (t->type == ETimerType::OneShot) t->isDead = true;
            // Tested after the action, so a repeating timer whose action deletes its own key
            // leaves in this same step.
            if (t->isDead) removal_.push_back(k);
        }
    }
    for (const std::string& k : removal_) mAllTimerManagerMap.erase(k);
}

DL_SHARED_GROUP(TimerMgrShared, "TimerMgr") {}

} // namespace dl
