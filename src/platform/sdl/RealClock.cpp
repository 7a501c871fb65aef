#include "platform/sdl/RealClock.h"

#include <cmath>

namespace dl {

RealClock::RealClock(double period, double tolerance)
    : period_(period), tolerance_(tolerance), start_(Steady::now()), last_(start_) {}

double RealClock::beginFrame() {
    auto t = Steady::now();
    double dt = first_ ? period_ : std::chrono::duration<double>(t - last_).count();
    first_ = false;
    last_ = t;
    measured_ = dt;
    if (std::fabs(dt - period_) <= period_ * tolerance_) return period_;
    return dt;
}

double RealClock::now() const { return std::chrono::duration<double>(Steady::now() - start_).count(); }

} // namespace dl
