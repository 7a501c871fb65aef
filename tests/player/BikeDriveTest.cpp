// Drive torque, speed, ramp flights, the brake and the camera shake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "player/BikeRig.h"
#include "player/cameraShake.h"

namespace dl::test {
namespace {

// Stands in for the race camera's view manager.
class viewProbe : public Component {
public:
    // One entry per call, taken from the shared counter at that moment, so a test can check both
    // the number of view changes and their order.
    std::vector<int> views;
    void changeCamView() { views.push_back(engine().shared().get<PhycamViewsShared>().counter); }
};

DL_COMPONENT(viewProbe) { b.op("changeCamView", &viewProbe::changeCamView); }

// The torque set on the rear wheel collider: the drive command itself, before grip turns it into
// motion.
float torque(BikeRig& rig) { return rig.motion().wheel_r->motorTorque; }
float speed(BikeRig& rig) { return rig.bike()->getComponent<Rigidbody>()->speed(); }

TEST(BikeDrive, TorqueStartsLowAndClimbsOneUnitPerFrameToItsTarget) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.frames(1);
    EXPECT_FLOAT_EQ(torque(rig), 20.0f) << "waiting at the line";
    EXPECT_GT(rig.motion().wheel_r->brakeTorque, 0.0f) << "braked before the start";
    rig.startRace();
    // The first driven step sets 40; from then on every frame adds one.
    float last = torque(rig);
    // At least 40, not exactly 40, because startRace runs one more frame after the start flag
    // appears and the climb may already have begun.
    ASSERT_GE(last, 40.0f);
    int frames = 0;
    // From 40 the climb to 150 takes 110 frames. The limit of 300 only ends a run whose torque
    // stops rising, which the check after the loop then reports.
    while (torque(rig) < 150.0f && frames < 300) {
        rig.frames(1);
        ++frames;
        EXPECT_FLOAT_EQ(torque(rig) - last, 1.0f) << "frame " << frames;
        last = torque(rig);
    }
    EXPECT_FLOAT_EQ(torque(rig), 150.0f);
    rig.frames(20);
    EXPECT_FLOAT_EQ(torque(rig), 150.0f) << "holds at the target";
    EXPECT_FLOAT_EQ(rig.motion().wheel_r->brakeTorque, 0.0f);

    rig.bikeState().boostbool = true;
    // From 150 to the boosted 165 takes 15 frames, so the last five show that the torque holds
    // there. Five frames without boost then bring it from 165 to 160, short of the normal target.
    rig.frames(20);
    EXPECT_FLOAT_EQ(torque(rig), 165.0f);
    rig.bikeState().boostbool = false;
    rig.frames(5);
    EXPECT_FLOAT_EQ(torque(rig), 160.0f) << "and back down one per frame";
}

TEST(BikeDrive, PauseBrakesTheRearWheelEveryFrame) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    // One second leaves the torque in mid-climb, near 100 at 60 frames a second. A ramp that kept
    // running during the pause would therefore show in the last check.
    rig.gameSeconds(1.0);
    const float held = torque(rig);
    rig.engine().shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Pause;
    rig.frames(3);
    // The brake is the held drive torque plus 150, so it outweighs the torque still on the wheel.
    // The sum is the same after three paused frames, which shows it is set anew and does not build
    // up.
    EXPECT_FLOAT_EQ(rig.motion().wheel_r->brakeTorque, held + 150.0f);
    EXPECT_FLOAT_EQ(torque(rig), held) << "the drive torque is kept, not ramped";
}

// Tuning record: the bike starts slowly, cruises at 30..45 a few seconds in, and
// boosting adds a visible amount on top.
TEST(BikeDrive, CruisesInItsBandAndGainsWhileBoosting) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.gameSeconds(1.0);
    const float early = speed(rig);
    // gameSeconds counts from the current moment, so the four samples fall 1, 6, 9 and 13 seconds
    // after the start.
    rig.gameSeconds(5.0);
    const float cruise = speed(rig);
    rig.gameSeconds(3.0);
    const float later = speed(rig);
    rig.bikeState().boostbool = true;
    rig.gameSeconds(4.0);
    const float boosted = speed(rig);
    std::printf("speeds: 1 s %.1f, 6 s %.1f, 9 s %.1f, boosted 4 s %.1f\n", early, cruise, later, boosted);
    EXPECT_LT(early, 20.0f);
    EXPECT_GE(cruise, 30.0f);
    EXPECT_LE(later, 45.0f);
    EXPECT_GE(later, 30.0f);
    // The margin of 2 keeps ordinary drift in cruising speed from passing as a boost.
    EXPECT_GT(boosted, later + 2.0f);
    EXPECT_NEAR(rig.bikeState().speed_now, boosted, 0.5f);
    EXPECT_NEAR(rig.bike()->transform().position().x, 2.2f, 0.3f) << "rides straight";
}

// Angle of the nose above the horizon, positive when it points up. The horizontal length is never
// negative, so the result stays within -90 to 90: a bike tipped 100 degrees back reads 80. Heading
// and roll do not affect it.
float pitchDegrees(BikeRig& rig) {
    const Vec3 f = rig.bike()->getComponent<Rigidbody>()->rotation() * Vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(f.y, glm::length(Vec2(f.x, f.z))));
}

// Places the bike nose up at the given angle. A negative turn about x lifts the forward axis, so
// 75 here reads as about 75 in pitchDegrees. The rotation is replaced whole, which also drops any
// heading or roll; x, z and the forward speed are kept, while the spin is cleared so that only the
// pose is tested.
void standOnTail(BikeRig& rig, float degrees) {
    auto* rb = rig.bike()->getComponent<Rigidbody>();
    Vec3 p = rb->position();
    rb->setPosition(Vec3(p.x, 0.76f, p.z));
    rb->setRotation(glm::angleAxis(glm::radians(-degrees), Vec3(1.0f, 0.0f, 0.0f)));
    rb->setAngularVelocity(Vec3(0.0f));
}

// A bump that stands the bike on its tail must not leave it there: the body's
// rear corner and the rear wheel would hold it up under the drive torque.
TEST(BikeDrive, ABikeStoodOnItsTailComesBackDownAndRidesOn) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.gameSeconds(3.0);
    standOnTail(rig, 75.0f);
    // Checks that the pose took hold; without this a bike that never tipped would pass the
    // recovery checks below.
    ASSERT_GT(pitchDegrees(rig), 70.0f);
    rig.gameSeconds(1.0);
    EXPECT_LT(std::fabs(pitchDegrees(rig)), 15.0f) << "back on both wheels";
    rig.gameSeconds(4.0);
    EXPECT_GT(speed(rig), 25.0f) << "and up to speed again";
    EXPECT_LT(std::fabs(pitchDegrees(rig)), 15.0f);
}

// A car the missile blows up scatters its parts over the road; riding into
// them as they fly must not throw the bike over or stand it on its tail.
struct DebrisCase {
    // Where the car is placed relative to the bike: dx sideways and ahead along the road, both in
    // world units.
    float dx, ahead;
};

class DebrisRide : public ::testing::TestWithParam<DebrisCase> {};

TEST_P(DebrisRide, RidesThroughTheDebrisOfABlownUpCar) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.gameSeconds(3.0);
    const Vec3 at = rig.bike()->transform().position();
    GameObject* car = rig.engine().scenes().instantiatePrefab(
        "laneCar", Vec3(at.x + GetParam().dx, 0.0f, at.z + GetParam().ahead), identityQuat());
    ASSERT_NE(car, nullptr);
    car->child(0)->setActive(false);
    car->child(1)->setActive(true); // the wreck: its parts fly apart
    float worst = 0.0f;
    // 240 frames are four seconds at 60 a second. The largest pitch in either direction is kept,
    // so a bike that is thrown up and recovers before the end still fails.
    for (int i = 0; i < 240; ++i) {
        rig.frames(1);
        worst = std::max(worst, std::fabs(pitchDegrees(rig)));
    }
    // The goal lies 20 units beyond the wreck, so a wreck 8 ahead requires 28 units of travel. A
    // bike stopped by the parts would keep a low pitch and fail only here.
    EXPECT_GT(rig.bike()->transform().position().z, at.z + GetParam().ahead + 20.0f) << "rode on past them";
    EXPECT_LT(worst, 20.0f);
}

INSTANTIATE_TEST_SUITE_P(Blasts, DebrisRide,
                         ::testing::Values(DebrisCase{0.0f, 3.0f}, DebrisCase{0.5f, 2.0f}, DebrisCase{-0.5f, 4.0f},
                                           DebrisCase{0.0f, 6.0f}, DebrisCase{0.5f, 8.0f}));

TEST(BikeDrive, ARampFlightKeepsItsPitch) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.gameSeconds(3.0);
    // The flight has to begin before the bike is tipped: outside a flight the same pose is
    // levelled again, as the tail stand test shows.
    rig.motion().RampStarted();
    standOnTail(rig, 60.0f);
    auto* rb = rig.bike()->getComponent<Rigidbody>();
    // Lifted clear of the road, so that contact with the wheels or the body cannot change the
    // pitch.
    rb->setPosition(rb->position() + Vec3(0.0f, 3.0f, 0.0f));
    rb->setAngularVelocity(Vec3(-2.0f, 0.0f, 0.0f));
    rig.frames(2);
    // A negative spin about x raises the nose, so an undisturbed flight passes the 60 degrees it
    // began with. Levelling would show as a smaller angle or a weaker spin.
    EXPECT_GT(pitchDegrees(rig), 60.0f) << "the flight is the physics' own";
    EXPECT_LT(rb->angularVelocity().x, -1.0f);
}

TEST(BikeDrive, ARampFlightSlowsTimeForItsLengthThenLands) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.gameSeconds(3.0);
    rig.motion().RampStarted();
    EXPECT_FLOAT_EQ(rig.time().timeScale, 0.3f);
    EXPECT_TRUE(rig.motion().flyoverStart);
    EXPECT_TRUE(rig.motion().rampControl);
    EXPECT_FALSE(rig.motion().Ramponce);
    EXPECT_TRUE(rig.bikeState().jumpAnim);
    const int view = rig.engine().shared().get<PhycamViewsShared>().counter;
    EXPECT_TRUE(view == 17 || view == 18 || view == 25) << view;
    EXPECT_FALSE(rig.motion().heavyBike_shadow->activeSelf());

    rig.motion().RampStarted(); // a second take-off during the flight does nothing
    rig.gameSeconds(0.4);
    EXPECT_FALSE(rig.bikeState().jumpAnim) << "the take-off clip is over";
    // The waits add up to 1.1 and then 1.2 game seconds, which places the landing between the two
    // groups of checks. At a time scale of 0.3 the first 1.1 seconds take about 220 frames.
    rig.gameSeconds(1.1 - 0.4);
    EXPECT_TRUE(rig.motion().flyoverStart);
    EXPECT_FLOAT_EQ(rig.time().timeScale, 0.3f);
    rig.gameSeconds(0.1);
    EXPECT_FALSE(rig.motion().flyoverStart);
    EXPECT_FALSE(rig.motion().rampControl);
    EXPECT_FLOAT_EQ(rig.time().timeScale, 1.0f);
    EXPECT_EQ(rig.engine().shared().get<PhycamViewsShared>().counter, 2);
    EXPECT_TRUE(rig.motion().Ramponce);
    EXPECT_TRUE(rig.motion().rampOnce);
    EXPECT_TRUE(rig.motion().heavyBike_shadow->activeSelf());
}

TEST(BikeDrive, AFlightAsksTheRegisteredViewManagerForItsViews) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    auto* probe = rig.engine().createObject("Main Camera")->addComponent<viewProbe>();
    // The probe must be registered before take-off, since the first view is requested there.
    rig.engine().shared().get<PhycamViewsShared>().instance = probe;
    rig.startRace();
    rig.motion().RampStarted();
    rig.gameSeconds(1.2);
    ASSERT_EQ(probe->views.size(), 2u);
    const int takeOffViews[3] = {17, 18, 25};
    // The index picks one of the three take-off views by its remainder: an index of 4 gives 1,
    // which is view 18. The second entry is the return to view 2 on landing.
    EXPECT_EQ(probe->views[0], takeOffViews[rig.motion().index % 3]);
    EXPECT_EQ(probe->views[1], 2);
}

TEST(BikeDrive, APendingLandingWaitsForBothWheels) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.gameSeconds(2.0);
    Rigidbody* body = rig.bike()->getComponent<Rigidbody>();
    Vec3 p = body->position();
    body->setPosition(p + Vec3(0.0f, 2.5f, 0.0f));
    // The physics steps with the bike in the air before the landing is made pending, so the
    // wheels' earlier contact with the road does not count as the landing.
    rig.frames(2);
    rig.bikeState().Onramp = true;
    rig.motion().rampControl = true;
    rig.frames(3);
    EXPECT_TRUE(rig.bikeState().Onramp) << "still in the air";
    EXPECT_TRUE(rig.motion().rampControl);
    // Stops on the first frame that clears Onramp, so rampControl is checked at that same moment.
    // The limit of 120 frames ends a run that never lands.
    for (int i = 0; i < 120 && rig.bikeState().Onramp; ++i) rig.frames(1);
    EXPECT_FALSE(rig.bikeState().Onramp);
    EXPECT_FALSE(rig.motion().rampControl) << "steering is free again";
}

// Two identical runs, one taking off: the difference over the next steps is the push.
TEST(BikeDrive, OnlyASlowBikeGetsPushedAtTakeOff) {
    for (bool slow : {true, false}) {
        BikeRig rig, control;
        ASSERT_EQ(rig.error(), "");
        ASSERT_EQ(control.error(), "");
        rig.startRace();
        control.startRace();
        rig.gameSeconds(slow ? 0.5 : 4.0);
        control.gameSeconds(slow ? 0.5 : 4.0);
        Rigidbody* body = rig.bike()->getComponent<Rigidbody>();
        // Checks the speed for both cases in one comparison: the slow run must be under 10 and the
        // fast one must not, or the test would be measuring the wrong case.
        ASSERT_EQ(body->velocity().z < 10.0f, slow) << body->velocity().z;
        rig.motion().RampStarted();
        // The control run gets everything the take-off does except the push.
        control.time().timeScale = 0.3f;
        control.motion().wheel_r->motorTorque = 150.0f;
        // Eight frames at a time scale of 0.3 cover 0.04 game seconds, short enough that the two
        // runs differ by little except the push.
        for (int i = 0; i < 8; ++i) {
            rig.frames(1);
            control.frames(1);
        }
        const float gain = body->velocity().z - control.bike()->getComponent<Rigidbody>()->velocity().z;
        if (slow) {
            EXPECT_GT(gain, 0.1f);
        } else {
            EXPECT_LT(gain, 0.1f);
        }
    }
}

TEST(BikeDrive, RevivalPushesTheBikeOffAgain) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.gameSeconds(2.0);
    rig.rider().carCrash();
    rig.gameSeconds(1.6); // the revival screen opens
    EXPECT_LT(speed(rig), 1.0f);
    // What revival in place does around the bike and the rider.
    rig.engine().shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Idle;
    rig.time().timeScale = 1.0f;
    rig.time().fixedDeltaTime = 0.02f;
    rig.motion().revivalStart();
    rig.rider().RevivalStart();
    // The torque is back at its waiting value and has to climb again, so the speed asked for two
    // seconds later is modest.
    EXPECT_FLOAT_EQ(torque(rig), 20.0f);
    EXPECT_TRUE(rig.engine().shared().get<TiltControlShared>().startTiltAfterCam);
    rig.gameSeconds(2.0);
    EXPECT_GT(speed(rig), 3.0f);
}

TEST(CameraShake, ShakesWithinItsAmountAndSettlesBack) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    cameraShake& shaker = *rig.motion().camshakeScript;
    GameObject* cam = shaker.camTransform.get();
    ASSERT_TRUE(cam);
    const Vec3 rest = cam->transform().localPosition();
    shaker.shake(0.2f, 0.1f);
    EXPECT_EQ(shaker.originalPos, rest);
    float largest = 0.0f;
    // The shake of 0.1 seconds lasts about six frames, so these five fall inside it and the five
    // after the loop run past its end.
    for (int i = 0; i < 5; ++i) {
        rig.frames(1);
        largest = std::max(largest, glm::length(cam->transform().localPosition() - rest));
    }
    EXPECT_GT(largest, 0.0f);
    EXPECT_LE(largest, 0.2f + 1e-5f);
    rig.frames(5);
    // Compared exactly: the camera must be put back on its resting position, not merely near it,
    // or repeated shakes would make it drift.
    EXPECT_EQ(cam->transform().localPosition(), rest);
    EXPECT_FLOAT_EQ(shaker.shakeDuration, 0.0f);
    EXPECT_TRUE(shaker.enabled()) << "stays enabled for the next caller";
}

} // namespace
} // namespace dl::test
