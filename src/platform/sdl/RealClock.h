#pragma once
#include <chrono>
#include <functional>

#include "engine/core/Time.h"

namespace dl {

// The wall clock of a windowed run. The window paces itself to 60 frames a
// second, so a frame that arrives on time (within `tolerance` of the period)
// counts as exactly one period: the game then steps as it does headless and
// per-frame rules stay exact. Late frames count their real length, so game
// time keeps up with the wall after a hitch.
class RealClock : public Clock {
  public:
    // `source` gives seconds on any steady scale; the system's steady clock by default.
    explicit RealClock(double period = 1.0 / 60.0, double tolerance = 0.25,
                       std::function<double()> source = {});
    double beginFrame() override;
    double now() const override;

    // Seconds of the last frame as measured, before any snapping.
    double lastMeasured() const { return measured_; }

  private:
    double period_;
    double tolerance_;
    std::function<double()> source_;
    double start_ = 0.0;
    double last_ = 0.0;
    bool first_ = true;
    double measured_ = 0.0;
};

} // namespace dl
