// Steering with the two hold buttons: road edges, both buttons, the push-back
// from an alongside flanking rider, and the sensitivity setting.
#include <gtest/gtest.h>

#include "engine/core/Preferences.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Slider.h"
#include "player/tiltControl.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

// A bike with the steering component and two stand-in flanking riders.
struct SteeringRig {
    std::unique_ptr<Engine> engine = test::makeEngine();
    GameObject* bike = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    tiltControl* steering = nullptr;
    // Tests set these and the hook below passes them to the input before each frame, so a change
    // takes effect on the next frame and lasts until it is changed back.
    bool holdLeft = false, holdRight = false;

    explicit SteeringRig(float x = 2.85f) {
        bike = engine->createObject("bikeParent");
        bike->setTag("Player");
        bike->transform().setPosition(Vec3(x, 0.0f, -900.0f));
        left = engine->createObject("opponentFatguy");
        right = engine->createObject("opponentTallguys");
        // Far behind: not alongside until a test puts them there.
        left->transform().setPosition(Vec3(1.0f, 0.0f, -1200.0f));
        right->transform().setPosition(Vec3(4.5f, 0.0f, -1200.0f));
        steering = bike->addComponent<tiltControl>();
        steering->parentPlayer = bike;
        steering->leftBike = left;
        steering->rightBike = right;
        // The hook keeps a pointer to this rig, so the rig must stay where it was built for as
        // long as the engine runs frames.
        engine->beforeFrame = [this](Engine& e) {
            e.input().setHoldButton("LeftButton", holdLeft);
            e.input().setHoldButton("RightButton", holdRight);
        };
        // This frame has to come before the shared values are set. Start would otherwise reset
        // them, and the bike would not steer.
        engine->frame(); // start: resets the class-level fields
        SharedState& s = engine->shared();
        s.get<HeavyBikeTurnsShared>().startRace = true;
        // At the default sensitivity of 0.003 this speed gives a step of 0.003 * 20 = 0.06 per
        // frame, the figure the tests below expect.
        s.get<HeavyBikeTurnsShared>().speed_now = 20.0f;
        s.get<TiltControlShared>().startTiltAfterCam = true;
        s.get<EndlessmodeGraphicsShared>().gameMode = game_mode::Idle;
    }
    float x() const { return bike->transform().position().x; }
    void frames(int n) { test::frames(*engine, n); }
    // A positive dz puts the rider behind the bike. The default of 1 counts as alongside.
    void alongside(GameObject* o, float xo, float dz = 1.0f) {
        o->transform().setPosition(Vec3(xo, 0.0f, bike->transform().position().z - dz));
    }
};

TEST(TiltControl, BothButtonsSteerRightUntilTheEdgeThenLeftTakesOver) {
    SteeringRig rig;
    rig.holdLeft = rig.holdRight = true;
    rig.frames(1);
    EXPECT_NEAR(rig.x(), 2.85f + 0.06f, 1e-4f);
    // The guard ends the loop after 100 frames if the edge is never reached, and the exact check
    // that follows then fails.
    int guard = 100;
    while (rig.x() < tiltControl::kRightEdge && guard-- > 0) rig.frames(1);
    EXPECT_FLOAT_EQ(rig.x(), tiltControl::kRightEdge);
    EXPECT_FLOAT_EQ(rig.steering->z_position, tiltControl::kRightEdge);
    rig.frames(1); // at the edge the right button no longer applies
    // Standing exactly on the edge, the right button is passed over and the left one, still held,
    // moves the bike back by one step. The next frame steers right again, so with both held the
    // bike swings between the edge and 0.06 inside it.
    EXPECT_NEAR(rig.x(), tiltControl::kRightEdge - 0.06f, 1e-4f);
    rig.frames(1); // and off the edge it does again
    EXPECT_FLOAT_EQ(rig.x(), tiltControl::kRightEdge);
}

TEST(TiltControl, NeverLeavesTheRoadAndAtTheLeftEdgeLeftDoesNothing) {
    SteeringRig rig(tiltControl::kLeftEdge);
    rig.holdLeft = true;
    for (int i = 0; i < 30; ++i) {
        rig.frames(1);
        ASSERT_FLOAT_EQ(rig.x(), tiltControl::kLeftEdge);
    }
    rig.holdLeft = false;
    rig.holdRight = true;
    // 120 steps of 0.06 would add up to 7.2 units, and the limits are checked on each frame, not
    // just at the end.
    for (int i = 0; i < 120; ++i) {
        rig.frames(1);
        ASSERT_GE(rig.x(), tiltControl::kLeftEdge);
        ASSERT_LE(rig.x(), tiltControl::kRightEdge);
    }
    // Pushed from outside (a ramp assist, a collision): put back on the edge.
    rig.bike->transform().setPosition(Vec3(6.0f, 0.0f, -900.0f));
    // Both buttons are up, so the return to the edge comes from the limit alone and not from
    // steering.
    rig.holdRight = false;
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.x(), tiltControl::kRightEdge);
}

TEST(TiltControl, HoldsStillWhileTheRaceIsNotRunning) {
    // Each case breaks one condition of an otherwise running race, so each is shown to stop the
    // steering by itself.
    struct Case {
        const char* what;
        void (*apply)(SteeringRig&);
    } cases[] = {
        {"fly-by running", [](SteeringRig& r) { r.engine->shared().get<TiltControlShared>().startTiltAfterCam = false; }},
        {"paused", [](SteeringRig& r) { r.engine->shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Pause; }},
        {"dead", [](SteeringRig& r) { r.engine->shared().get<HeavyBikeTurnControlsShared>().isdead = true; }},
        {"ramp flight", [](SteeringRig& r) { r.steering->flyoverStart = true; }},
        {"time stopped", [](SteeringRig& r) { r.engine->time().timeScale = 0.0f; }},
    };
    for (const Case& c : cases) {
        // A new rig per case keeps one broken condition from leaking into the next. With the right
        // button held for five frames, a running race would move the bike by 0.3.
        SteeringRig rig;
        c.apply(rig);
        rig.holdRight = true;
        rig.frames(5);
        EXPECT_FLOAT_EQ(rig.x(), 2.85f) << c.what;
    }
}

// One frame with a flanking rider alongside: where the bike ends up.
TEST(TiltControl, AlongsideRidersBlockAndPushBack) {
    // k is the full step, 0.06, and n is the amount a near rider takes off or adds, 0.01. A slower
    // step is then 0.05, two steps in one frame are 0.06 + 0.05 = 0.11, and a push back is 0.07.
    const float k = 0.003f * 20.0f;
    const float n = 0.0005f * 20.0f;
    struct Case {
        const char* what;
        bool rightButton;
        bool rightRider;  // which stand-in is alongside
        // Negative means that the rider is to the right of the bike.
        float dx;         // bike x minus that rider's x
        float expectedMove;
    } cases[] = {
        {"right, far left of the right rider: two steps", true, true, -1.0f, k + (k - n)},
        {"right, just inside 0.55: one slower step", true, true, -0.5f, k - n},
        {"right, blocked between 0.45 and 0.2", true, true, -0.3f, 0.0f},
        {"right, squeezed against it: pushed left", true, true, -0.1f, -(k + n)},
        {"right, already right of it: two steps", true, true, 0.3f, k + (k - n)},
        {"right, left rider close on the right", true, false, -0.1f, -k},
        {"right, left rider well clear", true, false, 0.5f, k},
        {"left, squeezed against the left rider: pushed right", false, false, 0.1f, k + n},
        {"left, blocked by the left rider", false, false, 0.3f, 0.0f},
        {"left, close to the left rider: slower", false, false, 0.5f, -(k - n)},
        {"left, clear of the left rider", false, false, 0.8f, -k},
        {"left, right rider close on the left: pushed right", false, true, 0.2f, k - n},
        {"left, right rider blocks", false, true, 0.4f, 0.0f},
    };
    for (const Case& c : cases) {
        SteeringRig rig(2.85f);
        // The bike stays at 2.85 and the rider is placed from dx: -0.1 puts it at 2.95, where
        // steering right must end 0.07 to the left. The other rider stays 300 units behind and has
        // no say.
        rig.alongside(c.rightRider ? rig.right : rig.left, 2.85f - c.dx);
        rig.holdRight = c.rightButton;
        rig.holdLeft = !c.rightButton;
        rig.frames(1);
        EXPECT_NEAR(rig.x() - 2.85f, c.expectedMove, 1e-4f) << c.what;
    }
}

TEST(TiltControl, RidersOutsideTheAlongsideWindowDoNotBlock) {
    // The rider is 2 ahead, then 7.5 and 20 behind. It is only 0.15 to the right, close enough to
    // stop the bike if it were alongside, so a plain step of 0.06 shows that it was left out.
    for (float dz : {-2.0f, 7.5f, 20.0f}) {
        SteeringRig rig(2.85f);
        rig.alongside(rig.right, 3.0f, dz); // bike z - rider z = dz
        rig.holdRight = true;
        rig.frames(1);
        EXPECT_NEAR(rig.x() - 2.85f, 0.06f, 1e-4f) << "dz " << dz;
    }
}

TEST(TiltControl, SensitivityIsSeededAndRemembered) {
    SteeringRig rig;
    Preferences& prefs = rig.engine->prefs();
    // No test code has stored a value yet, so the key was written by the component when it
    // started.
    EXPECT_TRUE(prefs.hasKey(key::tiltSpeed));
    EXPECT_FLOAT_EQ(prefs.getFloat(key::tiltSpeed), tiltControl::kDefaultTiltSpeed);

    auto* sliderObject = rig.engine->createObject("tiltSlider");
    auto* slider = sliderObject->addComponent<Slider>();
    rig.steering->sal = slider;
    slider->value = 0.005f;
    // Moving the slider does nothing until this call, which stores the value and also changes the
    // running component: the next step is 0.005 * 20 = 0.1.
    rig.steering->changeSliderFtn();
    EXPECT_FLOAT_EQ(prefs.getFloat(key::tiltSpeed), 0.005f);
    rig.holdRight = true;
    rig.frames(1);
    EXPECT_NEAR(rig.x() - 2.85f, 0.005f * 20.0f, 1e-4f); // at once

    // The next race starts with the stored value.
    auto* again = rig.engine->createObject("bike2")->addComponent<tiltControl>();
    // The new component starts during this frame, and only then has it read the stored value. It
    // must find 0.005 there and not write the default over it.
    rig.frames(1);
    EXPECT_FLOAT_EQ(again->tiltSpeed, 0.005f);
}

} // namespace
} // namespace dl
