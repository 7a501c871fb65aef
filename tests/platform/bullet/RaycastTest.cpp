/*
 * Casts rays into small physics scenes and checks what they hit, how far away it is and which
 * filters let it through. The tests build colliders with PhysicsScene, then ask physics::raycast
 * for a plain yes or no or for a RaycastHit with the details. Expected distances are worked out by
 * hand from box faces, radii and slopes, so a changed size or position in a scene must be carried
 * into its numbers. Several rays are cast before a step has run, so new colliders have to be
 * hittable at once.
 */
#include <gtest/gtest.h>

#include "platform/bullet/PhysicsFixture.h"

namespace dl {
namespace {

using test::PhysicsScene;

// The game's masks: 256 = layer 8, 512 = layer 9, 2304 = layers 8 and 11.
struct MaskCase {
    int layer;
    std::uint32_t mask;
    bool hit;
};

// A layer passes when bit 1 << layer is set in the mask: 2304 is 256 + 2048, bits 8 and 11, so
// layer 9 (512) misses. Mask 0 admits nothing, and the last row shifts an unsigned 1 to reach the
// top bit.
const MaskCase kMaskCases[] = {
    {8, 256, true},   {8, 512, false},  {8, 2304, true},  {9, 256, false},  {9, 512, true},
    {9, 2304, false}, {11, 256, false}, {11, 512, false}, {11, 2304, true}, {14, 2304, false},
    {0, 256, false},  {0, kAllLayers, true}, {14, kAllLayers, true}, {8, 0, false}, {31, 1u << 31, true},
};

TEST(RaycastTest, LayerMasksAdmitExactlyTheirLayers) {
    for (const auto& c : kMaskCases) {
        PhysicsScene s;
        s.box("target", Vec3(0, 0, 5), Vec3(1, 1, 1), false, c.layer);
        EXPECT_EQ(physics::raycast(s.engine(), Vec3(0, 0, 0), Vec3(0, 0, 1), 10.0f, c.mask), c.hit)
            << "layer " << c.layer << " mask " << c.mask;
    }
}

TEST(RaycastTest, NearestHitReportsColliderObjectRootPointNormalAndDistance) {
    PhysicsScene s;
    GameObject* rider = s.object("rider", Vec3(0, 0, 0));
    GameObject* leg = s.object("leg", Vec3(0, 1, 4), rider);
    auto* legBox = leg->addComponent<BoxCollider>();
    auto* rb = rider->addComponent<Rigidbody>();
    rb->setKinematic(true);
    s.box("far", Vec3(0, 1, 9), Vec3(1, 1, 1));

    RaycastHit hit;
    // The direction has length 2, yet the distance is in world units: the leg box centred at z = 4
    // has its near face at 3.5.
    ASSERT_TRUE(physics::raycast(s.engine(), Vec3(0, 1, 0), Vec3(0, 0, 2), 20.0f, hit));
    EXPECT_EQ(hit.collider, legBox);
    EXPECT_EQ(hit.gameObject, leg);
    EXPECT_EQ(hit.root, rider);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    EXPECT_FALSE(physics::raycast(s.engine(), Vec3(0, 1, 0), Vec3(0, 0, 1), 3.4f)) << "too short";
    EXPECT_FALSE(physics::raycast(s.engine(), Vec3(0, 1, 0), Vec3(0, 0, 0), 20.0f)) << "no direction";
    EXPECT_FALSE(physics::raycast(s.engine(), Vec3(0, 1, 0), Vec3(0, 0, 1), 0.0f));
    EXPECT_FALSE(physics::raycast(s.engine(), Vec3(0, 1, 4), Vec3(0, 0, 1), 0.4f)) << "rays from inside miss";
}

TEST(RaycastTest, TriggersAreHitOnlyWhenAskedFor) {
    PhysicsScene s;
    s.box("gate", Vec3(0, 0, 3), Vec3(2, 2, 0.5f), true);
    s.box("wall", Vec3(0, 0, 6), Vec3(2, 2, 0.5f));
    RaycastHit hit;
    ASSERT_TRUE(physics::raycast(s.engine(), Vec3(0), Vec3(0, 0, 1), 10.0f, hit));
    EXPECT_EQ(hit.gameObject->name(), "wall");
    ASSERT_TRUE(physics::raycast(s.engine(), Vec3(0), Vec3(0, 0, 1), 10.0f, hit, kAllLayers, true));
    EXPECT_EQ(hit.gameObject->name(), "gate");
}

TEST(RaycastTest, RaysSeeCollidersMovedResizedOrDisabledAtRunTime) {
    PhysicsScene s;
    GameObject* hurdle = s.box("hurdle", Vec3(0, 0, 5), Vec3(1, 1, 1));
    RaycastHit hit;
    hurdle->transform().setPosition(Vec3(0, 0, 8)); // placed by game code
    s.steps(1);
    ASSERT_TRUE(physics::raycast(s.engine(), Vec3(0), Vec3(0, 0, 1), 20.0f, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

    GameObject* gangster = s.object("gangster", Vec3(3, 0, 0));
    auto* capsule = gangster->addComponent<CapsuleCollider>();
    capsule->setRadius(1.0f);
    // No step runs between the capsule changes and these rays, so each change must reach the
    // queries at once. The near side is at 3 - 1 = 2, then at 3 - 0.4 = 2.6.
    ASSERT_TRUE(physics::raycast(s.engine(), Vec3(0), Vec3(1, 0, 0), 10.0f, hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    capsule->setRadius(0.4f);
    ASSERT_TRUE(physics::raycast(s.engine(), Vec3(0), Vec3(1, 0, 0), 10.0f, hit));
    EXPECT_NEAR(hit.distance, 2.6f, 1e-3f);

    capsule->setEnabled(false);
    EXPECT_FALSE(physics::raycast(s.engine(), Vec3(0), Vec3(1, 0, 0), 10.0f));
    capsule->setEnabled(true);
    EXPECT_TRUE(physics::raycast(s.engine(), Vec3(0), Vec3(1, 0, 0), 10.0f));
    gangster->setActive(false);
    EXPECT_FALSE(physics::raycast(s.engine(), Vec3(0), Vec3(1, 0, 0), 10.0f));
}

TEST(RaycastTest, BodiesAreHitWhereTheyAreAfterTheStep) {
    PhysicsScene s;
    Rigidbody* rb = s.bodyBall("ball", Vec3(0, 0, 0), 0.5f);
    rb->useGravity = false;
    rb->setVelocity(Vec3(0, 0, 50));
    s.steps(5);
    RaycastHit hit;
    // Five steps of 0.02 s at 50 units a second put the centre at z = 5. The ray comes from beyond
    // it, so it meets the far side at 5 + 0.5.
    ASSERT_TRUE(physics::raycast(s.engine(), Vec3(0, 0, 20), Vec3(0, 0, -1), 30.0f, hit));
    EXPECT_NEAR(hit.point.z, 5.5f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, rb);
}

TEST(RaycastTest, WedgesAreConvexHulls) {
    PhysicsScene s;
    GameObject* ramp = s.object("Ramp", Vec3(0, 0, 10));
    ramp->addComponent<ConvexCollider>()->makeWedge(Vec3(2, 1, 4));
    RaycastHit hit;
    // Down onto the slope half way along: height 0.5.
    ASSERT_TRUE(physics::raycast(s.engine(), Vec3(0, 5, 10), Vec3(0, -1, 0), 10.0f, hit));
    // The wedge runs from z = 8 to 12 and rises 1 over 4, so its normal is (0, 4, -1) / sqrt(17),
    // about (0, 0.97, -0.24).
    EXPECT_NEAR(hit.point.y, 0.5f, 0.02f);
    EXPECT_GT(hit.normal.y, 0.9f);
    EXPECT_LT(hit.normal.z, -0.2f) << "the slope faces back down the road";
    EXPECT_FALSE(physics::raycast(s.engine(), Vec3(0, 5, 12.5f), Vec3(0, -1, 0), 10.0f)) << "past the high edge";
}

} // namespace
} // namespace dl
