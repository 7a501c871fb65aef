#pragma once
#include <cstdint>
#include <vector>

namespace dl {

class Engine;
class GameObject;

// Rides the race as a player would, only through the input layer: holds the
// steering buttons, touches the strike corners, and on the revival screen
// taps "use a helmet" while one is left.
class Autopilot {
public:
    struct Stats {
        int steerFrames = 0;
        int strikes = 0;
        int helmetsUsed = 0;
    };

    // Call once per frame before the frame runs (Engine::beforeFrame).
    void frame(Engine& engine);
    const Stats& stats() const { return stats_; }

    // The x the autopilot wants the bike at, from the hazards ahead (public for tests).
    float chooseLane(Engine& engine, float bikeX, float bikeZ);

private:
    struct Hazard {
        float x, z, halfWidth;
        bool ramp;
    };
    void scan(Engine& engine);
    void steerTo(Engine& engine, float bikeX, float targetX);
    void strike(Engine& engine);
    void revival(Engine& engine);
    void releaseAll(Engine& engine);

    std::vector<Hazard> hazards_;
    std::uint64_t scannedLoad_ = ~0ull;
    int scanFrames_ = 0;
    int strikeCooldown_ = 0;
    int touchFrames_ = 0;
    int tapFrames_ = 0;
    bool touching_ = false;
    Stats stats_;
};

} // namespace dl
