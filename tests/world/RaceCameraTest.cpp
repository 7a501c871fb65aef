// The race camera in the race scene: slow motion paid with a break and a
// timer, the no-timer offer, the kill-cam's clock and views, and the screen
// tint; and the small cameras of the other scenes.
#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Preferences.h"
#include "engine/render/ScreenEffects.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "opponents/newLevelHarley.h"
#include "platform/desktop/DesktopAdvertising.h"
#include "player/startAnimation.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceFixture.h"
#include "support/TestEngine.h"
#include "world/KeepOutBox.h"
#include "world/PhycamViews.h"
#include "world/camFollow.h"
#include "world/cameraMove.h"
#include "world/flash.h"
#include "world/missionCamera.h"

namespace dl {
namespace {

PhycamViews& viewsOf(test::Race& race) {
    auto* v = race.engine().findWithTag("MainCamera")->getComponent<PhycamViews>();
    EXPECT_NE(v, nullptr);
    return *v;
}

// Reads the shared counter, which both the tests and the game code write, so it gives the last
// view set by either.
int view(test::Race& race) { return race.shared().get<PhycamViewsShared>().counter; }

// The bike held in place at the start of the road, so nothing on the road
// (a boost, a crash) interferes with the clock.
void holdBike(test::Race& race) {
    race.startRacing();
    race.moveBikeTo(-880.0f);
    // The opening fly-by has the chase camera off; wait it out.
    GameObject* chase = race.find("Main Camera");
    GameObject* flyBy = race.find("bikeParent/flyByRig/AnimationCamera");
    // The same bounded wait as in the cockpit tests: at most 1200 frames, with a missing fly-by
    // object taken as finished.
    for (int f = 0; f < 60 * 20 && !(chase->activeSelf() && !(flyBy && flyBy->activeSelf())); ++f) race.frames(1);
    ASSERT_TRUE(chase->activeSelf());
}

TEST(SlowMotion, ABreakAndOneTimerBuyTwoSecondsOfGameTimeAtAFifth) {
    test::Race race({.level = 3, .profileInts = {{key::timers, 3}}});
    holdBike(race);
    PhycamViews& v = viewsOf(race);
    // The bar's fill is the stock as a share of what the race started with. Three timers of three
    // give 1, and 2 / 3 is left once one is spent.
    Image* fill = v.timerFG->getComponent<Image>();
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);

    // This only starts the break. The timer is taken, the clock slowed and the view changed when
    // the video has ended, which is why the stock is checked both before and after the loop.
    v.SlowMotion();
    auto* ad = dynamic_cast<DesktopAdvertising*>(race.engine().services().advertising.get());
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->rewardedVideoRunning());
    EXPECT_EQ(race.prefs().getInt(key::timers), 3) << "nothing is paid before the break ends";
    while (ad->rewardedVideoRunning()) race.frames(1);

    EXPECT_EQ(race.prefs().getInt(key::timers), 2);
    EXPECT_EQ(race.prefs().getInt(key::boostTimerUsed), 1);
    EXPECT_NEAR(fill->fillAmount, 2.0f / 3.0f, 1e-5f);
    EXPECT_EQ(view(race), 9);
    EXPECT_FLOAT_EQ(race.engine().time().timeScale, 0.2f);
    // The physics step shrinks with the clock, 0.02 * 0.2 = 0.004, so the number of steps per real
    // second stays the same and motion remains smooth.
    EXPECT_FLOAT_EQ(race.engine().time().fixedDeltaTime, 0.004f);
    // The tint is worked out during a frame, so one has to run before it can be read.
    race.frames(1);
    EXPECT_TRUE(v.tintShown());
    EXPECT_EQ(race.engine().findWithTag("MainCamera")->getComponent<ScreenEffects>()->tint, v.blueColor);

    // The two waits bracket the two seconds of game time: still slow after about 1.9 s, over after
    // about 2.05 s. At a fifth of the speed, two game seconds are ten real ones.
    race.gameSeconds(1.9f);
    EXPECT_TRUE(race.shared().get<PhycamViewsShared>().slowingDown);
    EXPECT_FLOAT_EQ(race.engine().time().timeScale, 0.2f);
    race.gameSeconds(0.15f);
    race.frames(1);
    EXPECT_FALSE(race.shared().get<PhycamViewsShared>().slowingDown);
    EXPECT_FLOAT_EQ(race.engine().time().timeScale, 1.0f);
    // The physics step has to return together with the time scale; left at 0.004 it would run five
    // times as many steps as normal.
    EXPECT_FLOAT_EQ(race.engine().time().fixedDeltaTime, 0.02f);
    // The view to return to follows from randomCameras, odd for 2 and even for 1. The test reads
    // the number instead of fixing it.
    EXPECT_EQ(view(race), v.randomCameras % 2 ? 2 : 1);
    EXPECT_FALSE(v.tintShown());
}

TEST(SlowMotion, WithNoTimerLeftTheOfferOpensInsteadOfABreak) {
    test::Race race({.level = 3, .profileInts = {{key::timers, 0}, {key::SoundOff, 0}}});
    holdBike(race);
    PhycamViews& v = viewsOf(race);
    v.SlowMotion();
    auto* ad = dynamic_cast<DesktopAdvertising*>(race.engine().services().advertising.get());
    EXPECT_FALSE(ad->rewardedVideoRunning());
    EXPECT_TRUE(v.timeSlowPanel->activeSelf());
    EXPECT_TRUE(race.shared().get<PhycamViewsShared>().slowBundleOpened);
    // The game stands still while the offer is open, and closing it has to set the clock going
    // again.
    EXPECT_FLOAT_EQ(race.engine().time().timeScale, 0.0f);
    // A timer bought meanwhile (the shop's grant) then the offer closes.
    race.prefs().setInt(key::timers, 3);
    v.closeTimerBundle();
    EXPECT_FALSE(v.timeSlowPanel->activeSelf());
    EXPECT_FALSE(race.shared().get<PhycamViewsShared>().slowBundleOpened);
    EXPECT_FLOAT_EQ(race.engine().time().timeScale, 1.0f);
    // Closing takes the stock as the new full bar, so the three timers bought meanwhile count as
    // the starting value.
    EXPECT_FLOAT_EQ(race.shared().get<PhycamViewsShared>().startedValue, 3.0f);
}

TEST(SlowMotion, ClosingTheOfferBringsTheSoundBackUnlessItIsOff) {
    for (int soundOff : {0, 1}) {
        test::Race race({.level = 3, .profileInts = {{key::SoundOff, soundOff}}});
        holdBike(race);
        AudioBackend* audio = race.engine().audio();
        ASSERT_NE(audio, nullptr);
        // A quarter is neither silent nor full, so a volume that was brought back (1) can be told
        // from one that was left alone (0.25).
        audio->setListenerVolume(0.25f);
        viewsOf(race).closeTimerBundle();
        EXPECT_FLOAT_EQ(audio->listenerVolume(), soundOff ? 0.25f : 1.0f) << "SoundOff " << soundOff;
    }
}

TEST(RaceCameraEdges, TheCasesAtTheEdges) {
    {
        SCOPED_TRACE("a change after a finish view changes nothing");
        test::Race race({.level = 3});
        holdBike(race);
        PhycamViews& v = viewsOf(race);
        // View 19 is a finish view. Once it has been applied, neither changeCamView nor
        // startCameras may move the camera to another view.
        race.shared().get<PhycamViewsShared>().counter = 19;
        v.changeCamView();
        camFollow* f = v.script.get();
        // The follow script's goals are compared, because the counter is written by the test
        // itself and would prove nothing. They are noted after the finish view has set them.
        const float h = f->intendedHaight, b = f->intendedBackAngle;
        race.shared().get<PhycamViewsShared>().counter = 17;
        v.changeCamView();
        v.startCameras();
        EXPECT_FLOAT_EQ(f->intendedHaight, h);
        EXPECT_FLOAT_EQ(f->intendedBackAngle, b);
    }
    {
        SCOPED_TRACE("slow motion bought while time is already scaled");
        test::Race race({.level = 3, .profileInts = {{key::timers, 2}}});
        holdBike(race);
        race.engine().time().timeScale = 0.3f; // a ramp flight or a kill-cam
        // Runs what follows a finished break without showing one. The timer is still paid for, 2
        // down to 1, but the clock keeps its 0.3 and the slow-motion view doesn't start, so the
        // other effect isn't cut short.
        viewsOf(race).SlowMotionCallBack();
        EXPECT_EQ(race.prefs().getInt(key::timers), 1);
        EXPECT_EQ(race.prefs().getInt(key::boostTimerUsed), 1);
        EXPECT_FLOAT_EQ(race.engine().time().timeScale, 0.3f);
        EXPECT_FALSE(race.shared().get<PhycamViewsShared>().slowingDown);
        EXPECT_NE(view(race), 9);
    }
    for (int timers : {0, 2}) {
        SCOPED_TRACE("timers at the start: " + std::to_string(timers));
        test::Race race({.level = 3, .profileInts = {{key::timers, timers}}});
        race.startRacing();
        PhycamViews& v = viewsOf(race);
        // An empty stock must give an empty bar, although there is no starting amount to divide
        // by. With two timers the bar starts full.
        EXPECT_FLOAT_EQ(v.timerFG->getComponent<Image>()->fillAmount, timers == 0 ? 0.0f : 1.0f);
        EXPECT_TRUE(v.timerBG->activeSelf()) << "the bar shows while racing";
    }
}

// Level, whether both rivals are out, how long the kill-cam view holds.
struct KillCamCase {
    const char* label;
    int level;
    bool bothOut;
    // Seconds of game time; it matches cameraSwitchTime when both rivals are out. Zero marks the
    // case with no hold at all.
    float hold;
};

TEST(KillCam, SlowsTheClockThenHoldsItsViewOnlyWithBothRivalsOut) {
    const KillCamCase cases[] = {
        {"level 6, both out", 6, true, 2.0f},
        {"level 3, both out", 3, true, 6.0f},
        {"level 6, a rival still racing", 6, false, 0.0f},
    };
    for (const KillCamCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The level is set both for the race and in the profile, so the two agree.
        test::Race race({.level = c.level, .profileInts = {{key::levels, c.level}}});
        holdBike(race);
        PhycamViews& v = viewsOf(race);
        EXPECT_FLOAT_EQ(v.cameraSwitchTime, c.level == 6 ? 2.0f : 6.0f);
        auto* left = v.leftbike->root()->getComponentInChildren<newLevelHarley>(true);
        auto* right = v.rightbike->root()->getComponentInChildren<newLevelHarley>(true);
        ASSERT_TRUE(left && right);
        left->itselfCrashed = true;
        right->itselfCrashed = c.bothOut;
        right->FollowPlayer = true;

        // Slows the clock at once. It is still slow 0.45 s of game time later and back to normal
        // at 0.52 s; by 0.64 s jumpAnim has been dropped and the view chosen.
        v.oppoCrashCam();
        Time& t = race.engine().time();
        EXPECT_FLOAT_EQ(t.timeScale, 0.2f);
        EXPECT_FLOAT_EQ(t.fixedDeltaTime, 0.004f);
        EXPECT_TRUE(race.shared().get<HeavyBikeTurnsShared>().jumpAnim);
        race.gameSeconds(0.45f);
        EXPECT_FLOAT_EQ(t.timeScale, 0.2f);
        // A short step just over the end of the slow part. The time scale and the physics step
        // have to be restored together.
        race.gameSeconds(0.07f);
        EXPECT_FLOAT_EQ(t.timeScale, 1.0f);
        EXPECT_FLOAT_EQ(t.fixedDeltaTime, 0.02f);
        race.gameSeconds(0.12f);
        EXPECT_FALSE(race.shared().get<HeavyBikeTurnsShared>().jumpAnim);
        // With a rival still racing the camera goes straight back to view 2, so the checks of the
        // hold below don't apply.
        if (!c.bothOut) {
            EXPECT_EQ(view(race), 2);
            continue;
        }
        // Either of two views may be held, picked by randomCameras: odd gives 12, even gives 11.
        EXPECT_EQ(view(race), v.randomCameras % 2 ? 12 : 11);
        // Stops short of the end of the hold, then the 0.3 s below steps over it. For a hold of 2
        // s the checks come 1.8 s and 2.1 s from here.
        race.gameSeconds(c.hold - 0.2f);
        EXPECT_NE(view(race), 2) << "still held";
        race.gameSeconds(0.3f);
        EXPECT_EQ(view(race), 2);
    }
}

// The kill-cam routine can be started by its name, as scene links call it.
TEST(KillCam, TheRoutineRunsWhenCalledByName) {
    test::Race race({.level = 3});
    holdBike(race);
    PhycamViews& v = viewsOf(race);
    // Sets by hand the state that oppoCrashCam leaves behind, because this test enters the routine
    // without it.
    race.shared().get<HeavyBikeTurnsShared>().jumpAnim = true;
    race.engine().time().timeScale = 0.2f;
    ASSERT_TRUE(v.call("cam11View"));
    // The clock is restored within the call itself, before any frame has run; jumpAnim is dropped
    // only a little later.
    EXPECT_FLOAT_EQ(race.engine().time().timeScale, 1.0f);
    race.gameSeconds(0.15f);
    EXPECT_FALSE(race.shared().get<HeavyBikeTurnsShared>().jumpAnim);
    EXPECT_EQ(view(race), 2) << "the rivals still race: straight back to the chase view";
}

TEST(RaceCameraTint, DrawnOnlyWhileRacingAlive) {
    struct Case {
        const char* label;
        bool started, afterFlyBy, dead, cleared, shown;
        // Has a default, so only the pause row needs to name it.
        bool paused = false;
    };
    const Case cases[] = {
        {"racing", true, true, false, false, true},
        {"fly-by still running", true, false, false, false, false},
        {"before the start", false, true, false, false, false},
        {"rider dead", true, true, true, false, false},
        {"level cleared", true, true, false, true, false},
        {"paused", true, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::Race race({.level = 3});
        holdBike(race);
        SharedState& s = race.shared();
        // Slow motion is on in every case, so the tint depends only on the conditions set below.
        // Each row but the first breaks exactly one of them.
        s.get<PhycamViewsShared>().slowingDown = true;
        s.get<HandleArrowShared>().start = c.started;
        s.get<TiltControlShared>().startTiltAfterCam = c.afterFlyBy;
        // The rider's death and the cleared level are each held in two shared blocks. Both copies
        // get the same value, so the result doesn't depend on which one is read.
        s.get<HeavyBikeTurnControlsShared>().isdead = c.dead;
        s.get<TurnLevelcontrolsShared>().isdead = c.dead;
        s.get<HeavyBikeTurnControlsShared>().levelClear = c.cleared;
        s.get<TurnLevelcontrolsShared>().levelClear = c.cleared;
        if (c.paused) s.get<EndlessmodeGraphicsShared>().gameMode = game_mode::Pause;
        race.frames(1);
        PhycamViews& v = viewsOf(race);
        EXPECT_EQ(v.tintShown(), c.shown);
        Color drawn = race.engine().findWithTag("MainCamera")->getComponent<ScreenEffects>()->tint;
        // The alpha of the drawn tint is checked as well as the script's own answer, so the two
        // can't drift apart.
        EXPECT_EQ(drawn.w > 0.0f, c.shown);
    }
}

// ---------------------------------------------------------------------------
// Close views never put the camera inside the bike or its rider.

TEST(CameraKeepOut, TheCloseViewsStayOutOfTheBikeWhicheverWayItFaces) {
    // Counts the frames in which the camera would have been inside without the box. If it stayed
    // at zero, the test would pass without the box having done anything.
    int wouldEnter = 0;
    // Four views and twelve headings make 48 runs, each with a new engine so that no camera
    // position carries over.
    for (int v : {17, 18, 25, 2})
        for (float yaw = 0.0f; yaw < 360.0f; yaw += 30.0f) {
            auto e = test::makeEngine();
            GameObject* bike = e->createObject("bikeParent");
            GameObject* point = e->createObject("cameraPoint", bike);
            point->transform().setLocalPosition(Vec3(0.0f, 0.5f, 0.0f));
            GameObject* camera = e->createObject("Main Camera");
            auto* follow = camera->addComponent<camFollow>();
            auto* views = camera->addComponent<PhycamViews>();
            // There is no race scene here, so the links between the view script, the follow script
            // and the point on the bike are made by hand.
            views->script = follow;
            views->player = point;
            // The same 5 appears in the position worked out below, so the two must be changed
            // together.
            follow->rigScale = 5.0f;
            follow->follow(point);
            bike->transform().setEulerAngles(Vec3(0.0f, yaw, 0.0f));
            e->frame();
            e->shared().get<PhycamViewsShared>().counter = v;
            views->changeCamView();
            const KeepOutBox box;
            // The check runs on every frame, so the glide towards the view is covered as well as
            // the place where the camera comes to rest.
            for (int f = 0; f < 150; ++f) {
                e->frame();
                ASSERT_FALSE(box.contains(bike->transform(), camera->transform().position()))
                    << "view " << v << " yaw " << yaw << " frame " << f;
                // Where the camera would be without the box.
                Vec3 free = point->transform().position() +
                            Vec3(follow->intendedxPosition, follow->haight, 0.0f) * 5.0f +
                            camera->transform().rotation() * Vec3(0.0f, 0.0f, -1.0f) * follow->intendedDistance * 5.0f;
                // The box is given the bike's transform, so it turns and moves with the bike.
                if (box.contains(bike->transform(), free)) ++wouldEnter;
            }
        }
    EXPECT_GT(wouldEnter, 0) << "some of these views would have entered the bike";
}

TEST(CameraKeepOut, NoOpeningFlyByEntersTheBike) {
    for (int flyBy = 1; flyBy <= StartAnimationShared::kFlyBys; ++flyBy) {
        SCOPED_TRACE(startAnimation::flyBy(flyBy).clip);
        test::Race race({.level = 3});
        // Starting the race moves on to the next fly-by, so the counter is set one lower. The last
        // check confirms that the wanted one was played.
        race.shared().get<StartAnimationShared>().counter = flyBy - 1;
        race.startRacing();
        race.moveBikeTo(-880.0f);
        GameObject* cam = race.find("bikeParent/flyByRig/AnimationCamera");
        ASSERT_TRUE(cam);
        GameObject* bike = &race.bike();
        const KeepOutBox box;
        int watched = 0;
        for (int f = 0; f < 60 * 8; ++f) {
            race.frames(1);
            // Frames with the fly-by camera off say nothing about its path and aren't counted.
            if (!cam->activeInHierarchy()) continue;
            ++watched;
            ASSERT_FALSE(box.contains(bike->transform(), cam->transform().position())) << "frame " << f;
        }
        // Guards against passing with hardly anything seen: more than 300 of the 480 frames must
        // have had the camera on.
        EXPECT_GT(watched, 300);
        EXPECT_EQ(race.shared().get<StartAnimationShared>().counter, flyBy);
    }
}

TEST(CameraKeepOut, APointInsideLeavesByTheNearestSideNeverTheFloor) {
    auto e = test::makeEngine();
    GameObject* bike = e->createObject("bike");
    // Placed away from the origin, so a result that forgot the bike's position would show. The
    // bike isn't turned, so the local points below can simply be added to it.
    bike->transform().setPosition(Vec3(2.0f, 0.0f, 10.0f));
    const KeepOutBox box;
    struct Case {
        Vec3 local, expected;
    };
    // Each point inside moves along one axis only: x from 0.4 to 0.65, z from 1.3 to 1.45, y from
    // 1.95 to 2.05. The second leaves forwards although it is only 0.1 above the bike's origin.
    const Case cases[] = {
        {{0.4f, 0.5f, 0.2f}, {0.65f, 0.5f, 0.2f}},   // beside the front wheel: out to the side
        {{0.0f, 0.1f, 1.3f}, {0.0f, 0.1f, 1.45f}},   // low ahead: out the front, not down
        {{0.0f, 1.95f, 0.0f}, {0.0f, 2.05f, 0.0f}},  // above the helmet
        {{1.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}},    // already outside
    };
    for (const Case& c : cases) {
        Vec3 out = box.pushOut(bike->transform(), bike->transform().position() + c.local);
        EXPECT_NEAR(glm::length(out - (bike->transform().position() + c.expected)), 0.0f, 2e-3f)
            << c.local.x << "," << c.local.y << "," << c.local.z;
    }
}

// ---------------------------------------------------------------------------
// The front end's cameras.

TEST(MenuCamera, GlidesToTheChosenPointAndTurnsToItsLookAtPoint) {
    auto e = test::makeEngine();
    // As a scene builds it: the lists are filled before the camera wakes.
    GameObject* cam = e->createObject("menuCamera");
    cam->setActive(false);
    auto* move = cam->addComponent<cameraMove>();
    const Vec3 at[2] = {Vec3(0, 2, -6), Vec3(8, 3, 4)};
    const Vec3 look[2] = {Vec3(0, 0, 0), Vec3(12, 0, 10)};
    // The two lists run in parallel: the camera point and the look-at point at one index belong
    // together.
    for (int i = 0; i < 2; ++i) {
        GameObject* p = e->createObject("camPoint" + std::to_string(i));
        p->transform().setPosition(at[i]);
        GameObject* t = e->createObject("carTarget" + std::to_string(i));
        t->transform().setPosition(look[i]);
        move->cameras.push_back(p);
        move->carsTar.push_back(t);
    }
    move->RotationSpeed = 5.0f;
    // The camera starts on its first point, so waking up needs no glide.
    cam->transform().setPosition(at[0]);
    cam->setActive(true);
    e->frame();
    EXPECT_EQ(e->shared().get<CameraMoveShared>().instance.get(), move);
    EXPECT_EQ(move->camera1.get(), move->cameras[0].get());
    EXPECT_TRUE(move->move);

    // The new goal is taken at once, but the position follows over the next frames. The way is
    // about 12.8 long, and after six frames more than 1 of it must be left.
    move->cameraSwitchFtn(1);
    EXPECT_EQ(move->Target.get(), move->carsTar[1].get());
    test::frames(*e, 6);
    float early = glm::length(cam->transform().position() - at[1]);
    EXPECT_GT(early, 1.0f) << "a glide, not a jump";
    test::frames(*e, 120);
    EXPECT_NEAR(glm::length(cam->transform().position() - at[1]), 0.0f, 0.05f);
    Vec3 wanted = glm::normalize(look[1] - at[1]);
    // Both vectors have length one, so a dot product above 0.999 means the camera is within about
    // 2.6 degrees of its look-at point.
    EXPECT_GT(glm::dot(cam->transform().forward(), wanted), 0.999f);

    move->cameraSwitchFtn(7); // no such point: the glide keeps its goal
    EXPECT_EQ(move->camera1.get(), move->cameras[1].get());
}

TEST(FollowCamera, SitsItsDistanceBehindTheTargetLookingAtIt) {
    auto e = test::makeEngine();
    // Created before the camera's first frame and never assigned to it: the camera has to find
    // this object by itself.
    GameObject* helper = e->createObject("CamHelper");
    helper->transform().setPosition(Vec3(1, 1, 1));
    // Turned by 90 degrees, so that behind the target is not the same as behind along the world's
    // z axis.
    helper->transform().setEulerAngles(Vec3(0, 90, 0));
    auto* cam = e->createObject("cam")->addComponent<missionCamera>();
    cam->distance = 4;
    e->frame();
    EXPECT_EQ(cam->target.get(), helper);
    EXPECT_NEAR(glm::length(cam->transform().position() - (Vec3(1, 1, 1) - helper->transform().forward() * 4.0f)), 0.0f,
                1e-4f);
    EXPECT_GT(glm::dot(cam->transform().forward(), helper->transform().forward()), 0.999f);
}

TEST(Blinkers, OffThenOnEveryHalfSecond) {
    auto e = test::makeEngine();
    auto* f = e->createObject("indicators")->addComponent<flash>();
    f->leftIndicator = e->createObject("left");
    f->rightIndicator = e->createObject("right");
    // The first frame already switches both lights off, so the sequence expected below is off, on,
    // off, on, off.
    e->frame();
    bool expected = false;
    for (int half = 0; half < 5; ++half) {
        EXPECT_EQ(f->leftIndicator->activeSelf(), expected) << half;
        EXPECT_EQ(f->rightIndicator->activeSelf(), expected) << half;
        // Thirty frames make the half second between two switches. Both lights must change
        // together.
        test::frames(*e, 30);
        expected = !expected;
    }
}

} // namespace
} // namespace dl
