/*
 * Measures frame lengths from a seconds source, snapping those near the period to exactly one
 * period and turning a backward step into zero.
 */
#include "platform/sdl/RealClock.h"

#include <cmath>

namespace dl {

RealClock::RealClock(double period, double tolerance, std::function<double()> source)
    : period_(period), tolerance_(tolerance), source_(std::move(source)) {
    if (!source_)
        source_ = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    start_ = last_ = source_();
}

double RealClock::beginFrame() {
    double t = source_();
    double dt = first_ ? period_ : t - last_;
    first_ = false;
    last_ = t;
    measured_ = dt;
    // With the defaults, about 12.5 to 20.8 ms counts as 1/60 s.
    if (std::fabs(dt - period_) <= period_ * tolerance_) return period_;
    return dt < 0.0 ? 0.0 : dt;
}

double RealClock::now() const {
    return source_() - start_;
}

} // namespace dl
