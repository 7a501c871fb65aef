#pragma once
#include <cstdint>

namespace dl {

// The frame clock's values as game code reads them.
struct Time {
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;

    float deltaTime = 0.0f;         // scaled; the fixed step inside fixed updates
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;              // scaled game seconds since start
    double fixedTime = 0.0;
    double unscaledTime = 0.0;
    double realtimeSinceStartup = 0.0;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

// Source of real time. The headless clock advances exactly one 60th of a
// second per frame, so real-time countdowns are exact in tests.
class Clock {
public:
    virtual ~Clock() = default;
    // Called once at the start of every frame; returns the real seconds since
    // the previous frame.
    virtual double beginFrame() = 0;
    virtual double now() const = 0;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(double step = 1.0 / 60.0) : step_(step) {}
    double beginFrame() override {
        now_ += step_;
        return step_;
    }
    double now() const override { return now_; }

private:
    double step_;
    double now_ = 0.0;
};

} // namespace dl
