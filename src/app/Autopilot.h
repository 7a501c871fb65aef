#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class Engine;
class GameObject;
class heavyBikeTurns;
class newLevelCrashed;
class newLevelHarley;
class OpponentAttack;
class weaponAI;

// Rides the race as a player would, only through the input layer: holds the
// steering buttons, touches the strike corners, and on the revival screen
// taps "use a helmet" while one is left.
class Autopilot {
public:
    struct Stats {
        int steerFrames = 0;
        int strikes = 0;
        int helmetsUsed = 0;
        int rampFlights = 0;
        int dodges = 0; // steps away from a rival about to kick
        int swings = 0;
        int shots = 0;
        int pickups = 0; // item pickups and magnets taken
        int shields = 0; // shields raised (before a hit, or against helicopter missiles)
    };

    // Call once per frame before the frame runs (Engine::beforeFrame).
    void frame(Engine& engine);
    const Stats& stats() const { return stats_; }

    // The x the autopilot wants the bike at, from the hazards ahead (public for tests).
    float chooseLane(Engine& engine, float bikeX, float bikeZ);

private:
    static constexpr int kTouchId = 7;
    struct Hazard {
        Ref<GameObject> object;
        float halfWidth;
    };
    struct Collectible {
        Ref<Component> component;
        bool coin;
        bool wasAvailable;
    };
    void scan(Engine& engine);
    struct Rival {
        Ref<newLevelHarley> pursuit;
        Ref<newLevelCrashed> hits;
        Ref<OpponentAttack> attack;
    };
    void collectCollectibles(GameObject* o, int depth);
    static bool available(const Collectible& c);
    void countPickups();
    void collectRiders(GameObject* o, int depth);
    // The x to take instead of `targetX` to keep clear of a rival about to kick, if any.
    bool dodge(GameObject* bike, float targetX, float& out);
    bool threatened(float x, float z, const newLevelHarley* except) const;
    bool blocked(float x, float z) const;
    bool blockedWithin(float x, float z, float ahead) const;
    void steerTo(Engine& engine, float bikeX, float targetX);
    void touch(Engine& engine, Vec2 bottomLeft);
    void runTouch(Engine& engine);
    void strike(Engine& engine, GameObject* bike);
    void revival(Engine& engine);
    // The weapons: swings at rivals alongside, shots at the hunts' cars and
    // the jeep, the shield when a rocket or a rival is about to land a hit.
    void weapons(Engine& engine, GameObject* bike, const heavyBikeTurns* motion);
    bool tapButton(Engine& engine, const char* path);
    GameObject* shotTarget(Engine& engine, const Vec3& bike, float range);
    GameObject* missileTarget(Engine& engine, const Vec3& bike);
    // Both in one lane of the weapon system's lanes (its shots test the same).
    bool sameLane(float a, float b) const;
    void releaseSteering(Engine& engine);
    void shieldAgainstMissiles(Engine& engine, const Vec3& bikeAt);
    // Game seconds since the last missile press; press to launch.
    float sincePress(Engine& engine) const;
    static float launchDelay(const weaponAI* w);
    // From a missile's press until it strikes or is spent: the x that keeps
    // it on the aimed car's line.
    bool aiming(Engine& engine, GameObject* bike, float& lineX) const;
    static bool destroyed(GameObject* car);

    // A hazard where it is this frame.
    struct Placed {
        float z, x, halfWidth;
        std::uint32_t hazard;
    };
    void placeHazards();
    void unpin(const Vec3& bikeAt, float& targetX) const;
    // Still on its bike: neither knocked out nor crashed.
    static bool riding(const Rival& r);

    std::vector<Hazard> hazards_;
    // Active hazards ordered by z, refreshed once a frame: a lane looks only
    // at the stretch of road ahead of the bike.
    std::vector<Placed> placed_, ahead_;
    std::vector<std::uint32_t> order_, idle_; // hazards in last frame's z order
    std::vector<Collectible> collectibles_;
    // Collectibles available ahead this frame: distance, x, coin or pickup.
    struct Prize {
        float dz, x;
        bool coin;
    };
    std::vector<Prize> prizes_;
    std::vector<Ref<GameObject>> ramps_, riders_, targets_;
    std::vector<Rival> rivals_;
    bool dodging_ = false;
    std::vector<GameObject*> scratch_;
    std::uint64_t scannedLoad_ = ~0ull;
    int scanFrames_ = 0;
    int strikeCooldown_ = 0;
    int weaponCooldown_ = 0;
    int shieldCooldown_ = 0;
    int level_ = 0;
    std::array<float, 3> lanes_{3.66f, 2.83f, 1.99f};
    int touchFrames_ = 0;
    int tapFrames_ = 0;
    int shieldKeyFrames_ = 0;
    int missileKeyFrames_ = 0;
    double pressedAt_ = -1.0; // game time of the last missile press
    Ref<GameObject> aimed_;    // the car that press was for
    bool touching_ = false;
    bool flying_ = false;
    Vec2 touchAt_{0.0f};
    Stats stats_;
};

} // namespace dl
