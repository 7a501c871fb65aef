// The race camera's numbered views, the finish lock, the chase view after a
// crash, and where the follower puts the camera.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "profile/RaceSharedState.h"
#include "support/TestEngine.h"
#include "world/PhycamViews.h"
#include "world/camFollow.h"

namespace dl {
namespace {

// Checks the race camera from a view number to the place where the camera ends up. The rig builds
// a bare engine with just the objects the camera code needs and wires them by hand. apply() puts a
// view number in the shared state and has PhycamViews write that view's targets into the camFollow
// on the same camera; the frames that follow move the camera to them. Tests of targets can
// therefore look right after apply(), while tests of position step frames first. A finish view
// locks its rig for good, so independent cases each build a new one.
struct CameraRig {
    // Must stay the first member: the initialisers below run in order of declaration and create
    // their objects in this engine.
    std::unique_ptr<Engine> engine = test::makeEngine();
    GameObject* camera = engine->createObject("Main Camera");
    GameObject* point = engine->createObject("cameraPoint");
    GameObject* rivalBar = engine->createObject("rivalHealthBar");
    GameObject* mirrorL = engine->createObject("leftCube");
    GameObject* mirrorR = engine->createObject("Cube");
    camFollow* follow = camera->addComponent<camFollow>();
    PhycamViews* views = camera->addComponent<PhycamViews>();

    CameraRig() {
        camera->setTag("MainCamera");
        views->script = follow;
        views->player = point;
        views->healthBar = rivalBar;
        views->leftCam = mirrorL;
        views->rightCam = mirrorR;
        follow->target = point;
        // One frame runs with the wiring in place before a test applies its first view.
        engine->frame();
    }
    // changeCamView() takes no argument and reads the view from the shared counter, so the counter
    // has to be written first.
    void apply(int view) {
        engine->shared().get<PhycamViewsShared>().counter = view;
        views->changeCamView();
    }
};

// One expected result: h, d, b, x and A are compared with the follower's intendedHaight,
// intendedDistance, intendedBackAngle, intendedxPosition and Angle, and locks with levelClear.
struct ViewRow {
    int view;
    float h, d, b, x, A;
    float s;   // < 0: the view leaves smoothing alone
    bool locks;
};

// Views 11 and 12 have no row because they leave the follower's targets alone; the kill cam test
// covers them.
const ViewRow kTable[] = {
    {1, 0.35f, 1.1f, 0.0f, 0.0f, 20.3678f, 0.3f, false},
    {2, 0.35f, 1.1f, 0.0f, 0.0f, 20.3678f, 0.3f, false},
    {9, 2.0f, 1.5f, 0.0f, 0.5f, 45.0f, -1.0f, false},
    {17, 0.05f, 0.4f, -20.0f, 0.25f, 10.0f, 1.3f, false},
    {18, 0.03f, 0.4f, -40.0f, 0.25f, 10.0f, 1.3f, false},
    {25, 0.02f, 0.4f, 30.0f, -0.25f, 10.0f, 1.3f, false},
    {15, -0.07f, 1.25f, 180.0f, 0.0f, 20.0f, -1.0f, true},
    {19, -0.1f, 1.5f, 150.0f, 0.0f, 15.0f, -1.0f, true},
    {20, -0.15f, 1.5f, 220.0f, 0.0f, 20.0f, -1.0f, true},
};

TEST(CameraViews, EveryViewOfTheTableSetsItsTargets) {
    for (const ViewRow& row : kTable) {
        // A new rig for each row, since a finish view would make the rig ignore the rows after it.
        CameraRig rig;
        // Neither 7 nor 99 occurs in its column of the table, so a view that fails to write a
        // value, or writes smoothing when it should not, shows up.
        rig.follow->smooth = 7.0f;
        rig.follow->intendedBackAngle = 99.0f;
        rig.apply(row.view);
        camFollow& f = *rig.follow;
        SCOPED_TRACE("view " + std::to_string(row.view));
        EXPECT_FLOAT_EQ(f.intendedHaight, row.h);
        EXPECT_FLOAT_EQ(f.intendedDistance, row.d);
        EXPECT_FLOAT_EQ(f.intendedBackAngle, row.b);
        EXPECT_FLOAT_EQ(f.intendedxPosition, row.x);
        EXPECT_FLOAT_EQ(f.Angle, row.A);
        // View 9 has s = -1, so the 7 set above must survive; view 17 must replace it with 1.3.
        EXPECT_FLOAT_EQ(f.smooth, row.s < 0.0f ? 7.0f : row.s);
        EXPECT_EQ(rig.views->levelClear, row.locks);
        EXPECT_TRUE(rig.rivalBar->activeSelf());
        EXPECT_EQ(f.target.get(), rig.point);
    }
}

TEST(CameraViews, KillCamViewsKeepTheFollowerAndHideTheRivalBar) {
    CameraRig rig;
    // Gives the follower known targets, 0.35 and 0, which view 11 must then keep.
    rig.apply(2);
    // Switched on by hand so that view 11 leaving it on and view 12 switching it off can be told
    // apart.
    rig.mirrorL->setActive(true);
    rig.apply(11);
    EXPECT_FLOAT_EQ(rig.follow->intendedHaight, 0.35f);
    EXPECT_FLOAT_EQ(rig.follow->intendedBackAngle, 0.0f);
    EXPECT_FALSE(rig.rivalBar->activeSelf());
    EXPECT_TRUE(rig.mirrorL->activeSelf()); // only view 11 leaves the mirrors on
    rig.apply(12);
    EXPECT_FALSE(rig.rivalBar->activeSelf());
    EXPECT_FALSE(rig.mirrorL->activeSelf());
    rig.apply(2);
    EXPECT_TRUE(rig.rivalBar->activeSelf());
}

TEST(CameraViews, EveryViewButElevenSwitchesTheMirrorsOff) {
    // The nine views of the table and the two kill cam views.
    for (int view : {1, 2, 9, 11, 12, 15, 17, 18, 19, 20, 25}) {
        CameraRig rig;
        rig.mirrorL->setActive(true);
        rig.mirrorR->setActive(true);
        rig.apply(view);
        EXPECT_EQ(rig.mirrorL->activeSelf(), view == 11) << view;
        EXPECT_EQ(rig.mirrorR->activeSelf(), view == 11) << view;
    }
}

TEST(CameraViews, AFinishViewLocksTheCameraForTheRestOfTheRace) {
    for (int finish : {15, 19, 20}) {
        CameraRig rig;
        rig.apply(finish);
        const float h = rig.follow->intendedHaight;
        const float b = rig.follow->intendedBackAngle;
        // The list ends with a finish view: after 15 or 19, even 20 must not replace the first
        // lock.
        for (int later : {2, 1, 17, 9, 20}) rig.apply(later);
        // The lock must also hold through the per-frame updates, not just against direct calls.
        test::frames(*rig.engine, 30);
        rig.apply(2);
        EXPECT_FLOAT_EQ(rig.follow->intendedHaight, h) << finish;
        EXPECT_FLOAT_EQ(rig.follow->intendedBackAngle, b) << finish;
        EXPECT_TRUE(rig.views->levelClear);
    }
}

TEST(CameraViews, ACrashedOrDeadRiderGetsTheChaseViewAndKeepsItsFollowTarget) {
    CameraRig rig;
    // View 17 sets height 0.05 and back angle -20, so the chase view's 0.35 and 0 below can only
    // come from a later switch.
    rig.apply(17);
    GameObject* ragdoll = rig.engine->createObject("Bip01");
    rig.follow->follow(ragdoll);
    // Nothing calls apply() after this; the next frame alone has to notice the flag and switch to
    // view 2.
    rig.engine->shared().get<HeavyBikeTurnControlsShared>().isdead = true;
    rig.engine->frame();
    EXPECT_EQ(rig.engine->shared().get<PhycamViewsShared>().counter, 2);
    EXPECT_FLOAT_EQ(rig.follow->intendedHaight, 0.35f);
    EXPECT_FLOAT_EQ(rig.follow->intendedBackAngle, 0.0f);
    // Switching the view must not hand the camera back to the bike's camera point.
    EXPECT_EQ(rig.follow->target.get(), ragdoll);
    EXPECT_TRUE(rig.follow->isBip01);
}

TEST(CameraViews, ChaseViewSitsBehindAndAboveLookingDownAtTheTarget) {
    CameraRig rig;
    rig.point->transform().setPosition(Vec3(2.85f, 2.2f, -904.6f));
    rig.apply(2);
    // The follower eases towards its targets; 120 frames bring the height to within 0.001 of 0.35.
    test::frames(*rig.engine, 120);
    Vec3 cam = rig.camera->transform().position();
    Vec3 fwd = rig.camera->transform().forward();
    // The camera aims at a point above the target, raised by the view's height.
    Vec3 look = rig.point->transform().position() + Vec3(0.0f, 0.35f, 0.0f);
    // The point is not rotated here, so behind it means a smaller z.
    EXPECT_LT(cam.z, look.z);
    EXPECT_GT(cam.y, look.y);
    EXPECT_LT(fwd.y, 0.0f);
    // The view ray passes through the look point, 1.1 ahead of the camera.
    Vec3 along = cam + fwd * 1.1f;
    // One check for both direction and distance: an error in either moves the end of the ray off
    // the look point.
    EXPECT_NEAR(glm::length(along - look), 0.0f, 1e-3f);
    EXPECT_NEAR(rig.follow->haight, 0.35f, 1e-3f);
}

TEST(CameraViews, TheLimpBodyIsWatchedFromCloseBy) {
    CameraRig rig;
    GameObject* ragdoll = rig.engine->createObject("Bip01");
    ragdoll->transform().setPosition(Vec3(3.0f, 0.1f, -880.0f));
    rig.follow->follow(ragdoll);
    // No view is applied here. follow() alone brings in the close distance of 0.75 and a look
    // point 0.25 above the body, and two frames are enough to reach them.
    test::frames(*rig.engine, 2);
    EXPECT_FLOAT_EQ(rig.follow->distance, 0.75f);
    Vec3 cam = rig.camera->transform().position();
    Vec3 look = ragdoll->transform().position() + Vec3(0.0f, 0.25f, 0.0f);
    EXPECT_NEAR(glm::length(cam - look), 0.75f, 1e-3f);
}

// A wall between the look point and the camera pulls the camera in front of
// it, but only when the wall's layer is in the follower's mask.
TEST(CameraViews, AWallOnABlockingLayerPullsTheCameraIn) {
    struct Case {
        int wallLayer;
        int mask;
        bool pulledIn;
    };
    // The mask has one bit per layer: 512 is 1 << 9 and 256 is 1 << 8. A wall on layer 9 is
    // therefore seen with 512 but missed with 0 or 256, and one on layer 8 is seen when both bits
    // are set.
    const Case cases[] = {{9, 512, true}, {9, 0, false}, {9, 256, false}, {8, 256 | 512, true}};
    for (const Case& c : cases) {
        CameraRig rig;
        rig.point->transform().setPosition(Vec3(2.85f, 0.0f, -900.0f));
        rig.apply(2);
        rig.follow->lineOfSightMask = c.mask;
        // Across the road 0.5 behind the look point, well inside the 1.1 view distance.
        GameObject* wall = rig.engine->createObject("wall");
        wall->setLayer(c.wallLayer);
        wall->transform().setPosition(Vec3(2.85f, 0.35f, -900.5f));
        wall->addComponent<BoxCollider>()->size = Vec3(4.0f, 4.0f, 0.1f);
        test::frames(*rig.engine, 120);
        SCOPED_TRACE("layer " + std::to_string(c.wallLayer) + " mask " + std::to_string(c.mask));
        Vec3 cam = rig.camera->transform().position();
        if (c.pulledIn) {
            // camDistance is the distance in use after the wall check, while distance is the one
            // the view asks for. The wall stands 0.5 behind the look point, so a blocked camera
            // must end well short of 1.1.
            EXPECT_LT(rig.follow->camDistance, 1.0f);
            EXPECT_GT(cam.z, -900.5f) << "the camera stays on the bike's side of the wall";
        } else {
            EXPECT_FLOAT_EQ(rig.follow->camDistance, rig.follow->distance);
            // With the wall ignored the camera settles at full distance, on the far side of it.
            EXPECT_LT(cam.z, -900.5f);
        }
    }
}

// A larger rig keeps every view's angles and moves the camera out along the
// same line: the chase view from k times as far and as high.
TEST(CameraViews, TheRigScaleStretchesAViewWithoutTurningIt) {
    Vec3 offsets[2];
    Vec3 forwards[2];
    const float scales[2] = {1.0f, 5.0f};
    for (int i = 0; i < 2; ++i) {
        CameraRig rig;
        rig.follow->rigScale = scales[i];
        rig.point->transform().setPosition(Vec3(2.85f, 0.5f, -900.0f));
        rig.apply(2);
        test::frames(*rig.engine, 120);
        // Measured from the camera point and not from the look point, so the look height has to
        // grow with the scale too, from 0.35 to 1.75 at scale 5.
        offsets[i] = rig.camera->transform().position() - rig.point->transform().position();
        forwards[i] = rig.camera->transform().forward();
        // 1.1 at scale 1 and 5.5 at scale 5.
        EXPECT_NEAR(rig.follow->camDistance, 1.1f * scales[i], 1e-3f);
    }
    EXPECT_NEAR(glm::length(offsets[1] - offsets[0] * 5.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(forwards[1] - forwards[0]), 0.0f, 1e-4f);
}

// Asked to, the view manager puts the bike's camera point where the views
// should pivot; left alone, the scene's point stays where it is.
TEST(CameraViews, TheViewManagerCanPlaceTheBikesCameraPoint) {
    for (bool place : {true, false}) {
        // CameraRig is not used because it sets the player and the follow target itself; here both
        // are left unset, and one frame has to find the bike's camera point.
        auto e = test::makeEngine();
        GameObject* bike = e->createObject("bikeParent");
        bike->setTag("Player");
        GameObject* point = e->createObject("cameraPoint", bike);
        point->transform().setLocalPosition(Vec3(0.0f, 2.2f, -4.6f));
        GameObject* camera = e->createObject("Main Camera");
        auto* follow = camera->addComponent<camFollow>();
        auto* views = camera->addComponent<PhycamViews>();
        views->placeCameraPoint = place;
        // Set in both rounds, so placeCameraPoint alone decides whether it is used.
        views->cameraPointPosition = Vec3(0.0f, 0.5f, 0.0f);
        views->script = follow;
        e->frame();
        EXPECT_EQ(follow->target.get(), point);
        // Both positions are local to the bike: the one asked for, or the one the point was
        // created with.
        Vec3 expected = place ? Vec3(0.0f, 0.5f, 0.0f) : Vec3(0.0f, 2.2f, -4.6f);
        EXPECT_NEAR(glm::length(point->transform().localPosition() - expected), 0.0f, 1e-5f) << place;
    }
}

} // namespace
} // namespace dl
