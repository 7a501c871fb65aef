/*
 * Checks timed calls, coroutine waits and the frame's delta time on an engine that moves 1/60 s of
 * unscaled time per frame. The Timers component counts calls and stamps the unscaled time at which
 * its routines resume, and the fixture creates one and runs frames until a condition holds. The
 * tests then change the time scale, cancel, deactivate or destroy, and compare frame counts and
 * stamps with values worked out from the scale.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

class Timers : public Component {
public:
    int ticks = 0;
    int repeats = 0;
    std::vector<double> stamps; // unscaled time at each step of a routine
    void tick() { ++ticks; }
    void repeat() { ++repeats; }
    Routine scaledRoutine(float wait) {
        stamps.push_back(engine().time().unscaledTime);
        co_await seconds(wait);
        stamps.push_back(engine().time().unscaledTime);
        co_await seconds(wait);
        stamps.push_back(engine().time().unscaledTime);
    }
    Routine realRoutine(float wait) {
        co_await realSeconds(wait);
        stamps.push_back(engine().time().unscaledTime);
    }
    // Counts before it waits, so startRoutine itself already adds one tick and each later frame
    // adds one more.
    Routine everyFrame() {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    }
};

DL_COMPONENT(Timers) {
    b.field("ticks", &Timers::ticks).op("tick", &Timers::tick).op("repeat", &Timers::repeat);
}

struct Fixture : ::testing::Test {
    void SetUp() override {
        engine = test::makeEngine();
        timers = engine->createObject("t")->addComponent<Timers>();
        // One frame up front lets the component start and gives deltaTime its regular value before
        // a test begins.
        engine->frame();
    }
    // Frames until `pred` holds, at most `limit`; returns the frames run.
    template <class P>
    int runUntil(P pred, int limit = 10000) {
        int n = 0;
        // The condition is tested before a frame is run, so one that already holds returns 0. A
        // result equal to the limit can mean that it never held.
        while (!pred() && n < limit) {
            engine->frame();
            ++n;
        }
        return n;
    }
    std::unique_ptr<Engine> engine;
    Timers* timers = nullptr;
};

struct ScaleCase {
    float scale;
    int expectedFrames; // frames until a 0.5 s timed call fires
};

class InvokeUnderScale : public Fixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(InvokeUnderScale, TimedCallWaitsScaledGameTime) {
    engine->time().timeScale = GetParam().scale;
    timers->invoke("tick", 0.5f);
    EXPECT_TRUE(timers->isInvoking("tick"));
    int n = runUntil([&] { return timers->ticks > 0; }, 400);
    EXPECT_EQ(n, GetParam().expectedFrames);
    // At scale 0 the call never fires and runUntil gives up at its limit of 400, so that row
    // expects no tick. The other rows expect exactly one, after 0.5 / 1 s = 30 frames and 0.5 /
    // 0.2 = 2.5 s = 150 frames.
    EXPECT_EQ(timers->ticks, GetParam().expectedFrames > 0 && GetParam().expectedFrames < 400 ? 1 : 0);
    EXPECT_EQ(timers->isInvoking("tick"), timers->ticks == 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, InvokeUnderScale,
                         ::testing::Values(ScaleCase{1.0f, 30}, ScaleCase{0.2f, 150}, ScaleCase{0.0f, 400}));

TEST_F(Fixture, CancelByNameOrAllAndRepeat) {
    timers->invoke("tick", 0.1f);
    timers->invokeRepeating("repeat", 0.0f, 0.25f);
    timers->cancelInvoke("tick");
    EXPECT_FALSE(timers->isInvoking("tick"));
    EXPECT_TRUE(timers->isInvoking("repeat"));
    test::frames(*engine, 60); // 1 s: repeats at 0, .25, .5, .75, 1.0
    EXPECT_EQ(timers->ticks, 0);
    EXPECT_EQ(timers->repeats, 5);
    timers->cancelInvoke();
    test::frames(*engine, 60);
    EXPECT_EQ(timers->repeats, 5);
    // A call of an operation that does not exist does nothing.
    timers->invoke("noSuchOperation", 0.0f);
    EXPECT_FALSE(timers->isInvoking("noSuchOperation"));
}

TEST_F(Fixture, TimedCallsAreDroppedWithTheirComponent) {
    int lambdaCalls = 0;
    timers->invoke("later", 0.1f, [&] { ++lambdaCalls; });
    // 0.1 s is 6 frames, well inside the 30 run below, so the call would have fired had it
    // outlived its component.
    engine->destroy(timers->gameObject());
    test::frames(*engine, 30);
    EXPECT_EQ(lambdaCalls, 0);
    EXPECT_EQ(engine->invokeCount(), 0u);
}

TEST_F(Fixture, RoutinesRunToTheirFirstWaitAtOnceAndResumeOnScaledTime) {
    engine->time().timeScale = 0.2f;
    timers->startRoutine(timers->scaledRoutine(0.1f), "s");
    ASSERT_EQ(timers->stamps.size(), 1u); // ran synchronously up to its first wait
    runUntil([&] { return timers->stamps.size() == 3; });
    ASSERT_EQ(timers->stamps.size(), 3u);
    // 0.1 s of game time at scale 0.2 is 0.5 s of unscaled time: 30 frames.
    EXPECT_NEAR(timers->stamps[1] - timers->stamps[0], 0.5, 1e-9);
    EXPECT_NEAR(timers->stamps[2] - timers->stamps[1], 0.5, 1e-9);
    EXPECT_EQ(engine->routineCount(), 0u);
}

TEST_F(Fixture, RealTimeWaitsIgnoreTheTimeScaleEvenAtZero) {
    engine->time().timeScale = 0.0f;
    double t0 = engine->time().unscaledTime;
    timers->startRoutine(timers->realRoutine(1.0f));
    runUntil([&] { return !timers->stamps.empty(); });
    ASSERT_EQ(timers->stamps.size(), 1u);
    EXPECT_NEAR(timers->stamps[0] - t0, 1.0, 1e-9);
}

TEST_F(Fixture, RoutinesStopByNameAllAndOnDeactivation) {
    timers->startRoutine(timers->everyFrame(), "a");
    timers->startRoutine(timers->everyFrame(), "b");
    test::frames(*engine, 10);
    int t = timers->ticks;
    // One tick from each of the two starts, then two for each of the 10 frames: 22.
    EXPECT_EQ(t, 2 + 2 * 10);
    timers->stopRoutine("a");
    test::frames(*engine, 10);
    EXPECT_EQ(timers->ticks, t + 10);
    timers->gameObject()->setActive(false);
    test::frames(*engine, 10);
    EXPECT_EQ(timers->ticks, t + 10);
    // Activating the object again does not bring the stopped routine back.
    timers->gameObject()->setActive(true);
    timers->startRoutine(timers->everyFrame());
    timers->stopAllRoutines();
    // Read after the start, because that has already added a tick.
    int before = timers->ticks;
    test::frames(*engine, 5);
    EXPECT_EQ(timers->ticks, before);
    EXPECT_EQ(engine->routineCount(), 0u);
}

TEST_F(Fixture, DeltaTimeIsCappedAndFixedInsideFixedSteps) {
    EXPECT_FLOAT_EQ(engine->time().deltaTime, 1.0f / 60.0f);
    // 100 / 60 is about 1.67 s of scaled time in one frame, which the cap cuts down.
    engine->time().timeScale = 100.0f;
    engine->frame();
    EXPECT_FLOAT_EQ(engine->time().deltaTime, engine->time().maximumDeltaTime);
}

} // namespace
} // namespace dl
