#pragma once
#include <chrono>

#include "engine/Time.h"

namespace dl {

// The wall clock of a windowed run. The window paces itself to 60 frames a
// second, so a frame that arrives on time (within `tolerance` of the period)
// counts as exactly one period: the game then steps as it does headless and
// per-frame rules stay exact. Late frames count their real length, so game
// time keeps up with the wall after a hitch.
class RealClock : public Clock {
public:
    explicit RealClock(double period = 1.0 / 60.0, double tolerance = 0.25);
    double beginFrame() override;
    double now() const override;

    // Seconds of the last frame as measured, before any snapping.
    double lastMeasured() const { return measured_; }

private:
    using Steady = std::chrono::steady_clock;
    double period_;
    double tolerance_;
    Steady::time_point start_;
    Steady::time_point last_;
    bool first_ = true;
    double measured_ = 0.0;
};

} // namespace dl
