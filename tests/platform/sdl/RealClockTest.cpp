#include <gtest/gtest.h>

#include "platform/sdl/RealClock.h"

namespace dl {
namespace {

TEST(RealClock, FramesOnTheBeatCountExactlyOnePeriodLateOnesTheirLength) {
    double wall = 100.0;
    RealClock clock(1.0 / 60.0, 0.25, [&] { return wall; });
    struct Step {
        double wallSeconds; // since the previous frame
        double counted;
    };
    const Step steps[] = {
        {0.0, 1.0 / 60.0},                          // the first frame is one period
        {0.0170, 1.0 / 60.0},                       // scheduler jitter
        {0.0150, 1.0 / 60.0},     {0.0500, 0.0500}, // a hitch: game time keeps up with the wall
        {0.0040, 0.0040},                           // and the catch-up frame after it is short
        {1.0 / 60.0, 1.0 / 60.0},
    };
    for (const Step& s : steps) {
        wall += s.wallSeconds;
        double counted = clock.beginFrame();
        if (s.counted == 1.0 / 60.0)
            EXPECT_EQ(counted, 1.0 / 60.0) << s.wallSeconds; // exactly, as headless
        else
            EXPECT_NEAR(counted, s.counted, 1e-9) << s.wallSeconds;
        EXPECT_NEAR(clock.lastMeasured(), s.wallSeconds == 0.0 ? 1.0 / 60.0 : s.wallSeconds, 1e-9);
    }
    EXPECT_NEAR(clock.now(), wall - 100.0, 1e-12);
}

} // namespace
} // namespace dl
