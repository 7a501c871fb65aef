/*
 * Drives a TimerMgr by hand with fixed steps and counts how often its actions run. Time passes
 * only through Update, so a test decides exactly when a timer falls due. Timers are known by key,
 * and a deleted one holds its key until the next Update removes it.
 */
#include <gtest/gtest.h>

#include "rewards/TimerMgr.h"

namespace dl {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(TimerMgr, AOneShotRunsOnceWhenItsTimeIsReachedAndIsGone) {
    TimerMgr m;
    int runs = 0;
    ASSERT_TRUE(m.OneShot("once", 1.0f, [&] { ++runs; }));
    for (int i = 0; i < 59; ++i) m.Update(kFrame);
    EXPECT_EQ(runs, 0);
    // The 60th step is 1% longer, so that rounding in the sum of 59 earlier steps cannot leave the
    // timer just short of 1.0.
    m.Update(kFrame * 1.01f);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(m.has("once"));
    for (int i = 0; i < 120; ++i) m.Update(kFrame);
    EXPECT_EQ(runs, 1);
}

TEST(TimerMgr, ARepeatingTimerRunsEveryPeriodAndStandsStillAtTimeScaleZero) {
    TimerMgr m;
    int runs = 0;
    ASSERT_TRUE(m.Repeated("ShowCustomAd30s", 30.0f, [&] { ++runs; }));
    // In 95 seconds the timer falls due at 30, 60 and 90; the spare 5 keep rounding from hiding
    // the third run.
    for (int i = 0; i < 60 * 95; ++i) m.Update(kFrame);
    EXPECT_EQ(runs, 3);
    for (int i = 0; i < 60 * 100; ++i) m.Update(0.0f);
    EXPECT_EQ(runs, 3);
    // A period shorter than a frame runs once a frame, the overshoot dropped.
    int fast = 0;
    m.Repeated("fast", 0.001f, [&] { ++fast; });
    m.Update(0.5f);
    EXPECT_EQ(fast, 1);
}

TEST(TimerMgr, AKeyStaysTakenUntilTheStepAfterItsDeletion) {
    TimerMgr m;
    EXPECT_TRUE(m.Repeated("k", 5.0f, [] {}));
    EXPECT_FALSE(m.OneShot("k", 1.0f, [] {}));
    EXPECT_TRUE(m.DeleteTimer("k"));
    EXPECT_FALSE(m.OneShot("k", 1.0f, [] {})) << "dead but not yet removed";
    m.Update(kFrame);
    EXPECT_TRUE(m.OneShot("k", 1.0f, [] {}));
    EXPECT_FALSE(m.DeleteTimer("absent"));
    EXPECT_TRUE(m.DeleteAllTimer());
    m.Update(kFrame);
    EXPECT_FALSE(m.DeleteAllTimer());
}

TEST(TimerMgr, AnActionMayDeleteItsOwnRepeatingTimer) {
    TimerMgr m;
    int runs = 0;
    m.Repeated("self", 0.5f, [&] {
        ++runs;
        // Deletes the timer while Update is still running its action. The loop lasts 2 seconds,
        // time for further runs if the deletion failed.
        m.DeleteTimer("self");
    });
    for (int i = 0; i < 120; ++i) m.Update(kFrame);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(m.has("self"));
}

} // namespace
} // namespace dl
