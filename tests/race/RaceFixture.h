#pragma once
// A headless game with the real race scene loaded at a chosen level and bike.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Engine.h"

namespace dl {
class endlessmodeGraphics;
class Preferences;
class SharedState;
struct RiderShared;
}

namespace dl::test {

struct RaceOptions {
    int level = 1;
    int bike = 1;             // 1 heavy, 2 cruiser
    std::uint64_t seed = 1;
    int cash = 0;             // profile wallet before the race
    std::string profileDir;   // a real SQLite profile there when set
    std::vector<std::pair<std::string, int>> profileInts; // written before the scene loads
};

class Race {
public:
    explicit Race(const RaceOptions& options = {});
    ~Race();

    Engine& engine() { return *engine_; }
    Preferences& prefs();
    SharedState& shared();
    endlessmodeGraphics& manager();
    // The player's bike root (tagged "Player").
    GameObject& bike();
    GameObject* find(const std::string& path) { return engine_->findPath(path); }
    bool active(const std::string& path);

    void frames(int n);
    // Presses and releases a key over two frames, as a platform backend would.
    void tapKey(Key k);
    // Taps the middle of a UI object with the mouse; false when it is not on screen.
    bool tap(const std::string& path);
    void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }
    // As the rider start routine and the opening fly-by leave things.
    void startRacing();
    // Puts the bike (and so the rider) at z and holds it there: the body
    // becomes kinematic so the drive does not carry it on.
    void moveBikeTo(float z);
    // Runs frames until `s` seconds of scaled game time have passed (slow
    // motion stretches them); gives up after `limit` unscaled seconds.
    void gameSeconds(float s, float limit = 30.0f);
    const std::string& gameMode();
    RiderShared& rider();

private:
    std::unique_ptr<Engine> engine_;
};

} // namespace dl::test
