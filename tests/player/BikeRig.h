#pragma once
// The player's bike prefab on a flat fixture road, in a real headless game
// with physics and a profile in a temporary folder.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Preferences.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "player/RiderController.h"
#include "player/heavyBikeTurns.h"
#include "profile/RaceSharedState.h"
#include "support/TestEngine.h"

namespace dl::test {

struct RigOptions {
    int bikeCount = 1; // 1 heavy, 2 cruiser
    int level = 1;
    std::function<void(Preferences&)> profile = nullptr; // more profile entries before the scene loads
};

class BikeRig {
public:
    explicit BikeRig(RigOptions options = {});
    ~BikeRig();

    Engine& engine() { return *engine_; }
    GameObject* bike() const { return bike_; }
    heavyBikeTurns& motion() const { return *motion_; }
    RiderController& rider() const { return *rider_; }
    HeavyBikeTurnsShared& bikeState() { return engine_->shared().get<HeavyBikeTurnsShared>(); }
    RiderShared& flags() { return rider_->flags(); }
    Time& time() { return engine_->time(); }

    void frames(int n);
    // Frames until `s` scaled game seconds have passed.
    void gameSeconds(double s);
    // Runs until the race has started (the rider's start routine has run).
    void startRace();
    // As the opening fly-by's end would: the player has the controls.
    void handOver();

    // A static obstacle with a box collider.
    GameObject* obstacle(const std::string& tag, const std::string& name, int layer, const Vec3& position,
                         bool trigger = false, GameObject* parent = nullptr);
    // A contact as the physics would report it, with `o` as the other side.
    static Collision contact(GameObject* o);

    const std::string& error() const { return error_; }

private:
    TempDir dir_;
    std::unique_ptr<Engine> engine_;
    GameObject* bike_ = nullptr;
    heavyBikeTurns* motion_ = nullptr;
    RiderController* rider_ = nullptr;
    std::string error_;
};

} // namespace dl::test
