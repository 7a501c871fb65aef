/*
 * Links bodies to the world or to each other with Joint, steps the physics and measures whether
 * the geometry holds. A joint is filled in first and linked while the scene steps, so the tests
 * run at least one step before they expect isLinked() to be true. Measuring after each step also
 * catches a joint that gives way only for a moment.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Joint.h"
#include "platform/bullet/PhysicsFixture.h"

namespace dl {
namespace {

using test::PhysicsScene;

// With a null other, the joint ties the body to the world. The anchor is relative to the joint's
// own body: (-1, 0, 0) on a bob at (1, 5, 0) puts the pivot at (0, 5, 0).
Joint* join(Rigidbody* own, Rigidbody* other, const char* kind, const Vec3& anchor, const Vec3& axis) {
    auto* j = own->gameObject()->addComponent<Joint>();
    j->kind = kind;
    if (other) j->connectedBody = other->gameObject();
    j->anchor = anchor;
    j->axis = axis;
    return j;
}

TEST(JointTest, PendulumOnAConeTwistKeepsItsLengthAndSwings) {
    PhysicsScene s;
    Rigidbody* bob = s.bodyBall("bob", Vec3(1, 5, 0), 0.2f, 2.0f);
    // The world anchor one metre to the left: the bob swings down and back.
    Joint* j = join(bob, nullptr, "coneTwist", Vec3(-1, 0, 0), Vec3(-1, 0, 0));
    // The bob has to turn by 90 degrees to hang under the pivot, so the limits are set wide enough
    // not to stop it on the way.
    j->swingLimit = j->swingLimit2 = 170.0f;
    s.steps(1);
    EXPECT_TRUE(j->isLinked());
    const Vec3 pivot(0, 5, 0);
    float lowest = 5.0f;
    for (int i = 0; i < 120; ++i) {
        s.steps(1);
        Vec3 p = bob->position();
        lowest = std::min(lowest, p.y);
        ASSERT_NEAR(glm::length(p - pivot), 1.0f, 0.02f) << "step " << i;
    }
    EXPECT_LT(lowest, 4.1f) << "it swung down under the pivot";
}

TEST(JointTest, HingeTurnsOnlyAboutItsAxisWithinItsLimits) {
    PhysicsScene s;
    // A door hanging from the world at its top edge, hinged about z, pushed sideways.
    Rigidbody* door = s.bodyBox("door", Vec3(0, 4, 0), Vec3(0.1f, 1.0f, 0.6f), 3.0f);
    Joint* j = join(door, nullptr, "hinge", Vec3(0, 0.5f, 0), Vec3(0, 0, 1));
    j->lowLimit = -30.0f;
    j->highLimit = 30.0f;
    // The door gets its link in this step, before it is pushed.
    s.steps(1);
    door->setAngularVelocity(Vec3(0, 0, 8.0f));
    door->addForce(Vec3(0, 0, 5.0f), ForceMode::VelocityChange); // along the axis: the hinge holds it
    float widest = 0.0f;
    for (int i = 0; i < 90; ++i) {
        s.steps(1);
        Vec3 down = door->rotation() * Vec3(0, -1, 0);
        EXPECT_NEAR(down.z, 0.0f, 0.03f) << "stays in its plane, step " << i;
        // The angle from hanging straight down, in degrees: down = (0, -1) gives 0, and (0.5,
        // -0.866) gives 30.
        widest = std::max(widest, std::abs(std::atan2(down.x, -down.y)) * 57.29578f);
        // The hinge sits 0.5 above the door's centre, at y = 4.5, and this edge may not leave it
        // while the door swings.
        Vec3 top = door->transform().transformPoint(Vec3(0, 0.5f, 0));
        EXPECT_NEAR(glm::length(top - Vec3(0, 4.5f, 0)), 0.0f, 0.03f) << "step " << i;
    }
    EXPECT_GT(widest, 20.0f);
    EXPECT_LT(widest, 34.0f) << "the limit stops it near 30 degrees";
}

TEST(JointTest, LinkedBodiesIgnoreEachOtherAndHoldTogetherOnTheGround) {
    PhysicsScene s;
    s.ground(0.0f);
    // Overlapping boxes: were they to collide they would fly apart.
    Rigidbody* a = s.bodyBox("a", Vec3(0, 1, 0), Vec3(0.6f, 0.3f, 0.3f), 2.0f);
    Rigidbody* b = s.bodyBox("b", Vec3(0.4f, 1, 0), Vec3(0.6f, 0.3f, 0.3f), 2.0f);
    // The anchor lies 0.2 to the left of b's centre at 0.4, so the joint sits at x = 0.2, midway
    // between the two centres and inside the overlap.
    Joint* j = join(b, a, "fixed", Vec3(-0.2f, 0, 0), Vec3(1, 0, 0));
    s.steps(120);
    EXPECT_TRUE(j->isLinked());
    EXPECT_NEAR(glm::length(b->position() - a->position()), 0.4f, 0.02f);
    EXPECT_LT(glm::length(a->velocity()) + glm::length(b->velocity()), 0.05f) << "at rest";
    EXPECT_NEAR(a->position().y, 0.15f, 0.03f);
}

TEST(JointTest, WaitsForTheOtherBodyAndLetsGoWhenItLeaves) {
    PhysicsScene s;
    Rigidbody* a = s.bodyBall("a", Vec3(0, 5, 0), 0.2f);
    GameObject* later = s.object("later", Vec3(1, 5, 0));
    later->addComponent<SphereCollider>()->setRadius(0.2f);
    Joint* j = a->gameObject()->addComponent<Joint>();
    j->connectedBody = later;
    s.steps(2);
    EXPECT_FALSE(j->isLinked()) << "no body on the other side yet";
    Rigidbody* b = later->addComponent<Rigidbody>();
    s.steps(1);
    EXPECT_TRUE(j->isLinked());
    b->setEnabled(false);
    // No step is run here: linking waits for the physics, but the link must be gone as soon as the
    // body is disabled.
    EXPECT_FALSE(j->isLinked());
    b->setEnabled(true);
    s.steps(1);
    EXPECT_TRUE(j->isLinked());
    s.engine().destroy(later);
    s.steps(3);
    EXPECT_FALSE(j->isLinked());
    // Destroys the joint's owner after the other side has already gone. j is dead from here on, so
    // the test only requires that the last step runs through.
    s.engine().destroy(a->gameObject());
    s.steps(1);
}

} // namespace
} // namespace dl
