/*
 * Checks how rigid bodies move under forces, torques, drag, gravity, constraints and direct
 * writes, and how they work with colliders, parents and copies. Most tests build a body in a
 * PhysicsScene, set it up, run a known number of fixed steps and compare the state with values
 * worked out by hand. Those values rest on a fixed step of 0.02 s, so 50 steps make one second.
 * Continuous pushes go through EveryStep, which calls a function before each physics step, while
 * impulses are given once before the first step. The tests also separate setters, which show their
 * effect at once, from plain field writes, which are picked up at the next step.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Reflection.h"
#include "platform/bullet/PhysicsFixture.h"

namespace dl {
namespace {

using test::PhysicsScene;

// Runs a function in every fixed step, before the physics step.
class EveryStep : public Component {
public:
    // May be left empty, in which case the step does nothing. Whatever it captures must outlive
    // the scene, because it is called from inside the engine's steps.
    std::function<void()> fn;
    void fixedUpdate() override {
        if (fn) fn();
    }
};

// Compares component by component, so tol bounds each axis and not the length of the difference. A
// tol of 0 asks for exact equality.
void expectNear(const Vec3& got, const Vec3& want, float tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// Velocities after n steps of 0.02 s: v <- (v + a dt) / (1 + drag dt).
struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    float drag;
    // The unit depends on the mode: a force, an acceleration, an impulse or a change of velocity.
    // Only force and impulse are divided by the mass.
    Vec3 push;
    bool everyStep; // else once, before the first step
    bool gravity;
    int steps;
    Vec3 velocity;
};

// Without drag the result is acceleration times time: 10 / 2 for 1 s gives 5. With drag d, a
// steady push gives (a / d) (1 - (1 + d dt)^-n), so the second row is 20 (1 - 1.01^-100) =
// 12.6058. A single push only decays: 10 / 1.02^50 = 3.7153.
const ForceCase kForceCases[] = {
    {"force", ForceMode::Force, 2, 0, {10, 0, 0}, true, false, 50, {5, 0, 0}},
    {"force with drag", ForceMode::Force, 1, 0.5f, {10, 0, 0}, true, false, 100, {12.605776f, 0, 0}},
    {"acceleration ignores mass", ForceMode::Acceleration, 5, 0, {3, 0, 0}, true, false, 50, {3, 0, 0}},
    {"acceleration with drag", ForceMode::Acceleration, 5, 0.2f, {0, 0, 3}, true, false, 50, {0, 0, 2.714138f}},
    {"impulse", ForceMode::Impulse, 2, 0, {4, 0, 0}, false, false, 10, {2, 0, 0}},
    {"velocity change", ForceMode::VelocityChange, 2, 0, {0, 0, 4}, false, false, 10, {0, 0, 4}},
    {"drag alone", ForceMode::VelocityChange, 1, 1, {10, 0, 0}, false, false, 50, {3.715279f, 0, 0}},
    {"gravity", ForceMode::Force, 3, 0, {0, 0, 0}, false, true, 50, {0, -9.81f, 0}},
    {"gravity with drag", ForceMode::Force, 3, 1, {0, 0, 0}, false, true, 50, {0, -6.165311f, 0}},
};

TEST(RigidbodyTest, ForceModesAndDragGiveTheTableVelocities) {
    for (const auto& c : kForceCases) {
        PhysicsScene s;
        Rigidbody* rb = s.bodyBall("ball", Vec3(0, 10, 0), 0.5f, c.mass);
        rb->drag = c.drag;
        rb->useGravity = c.gravity;
        // A force or acceleration acts for one step only, so a steady push has to be added again
        // before each step. The lambda may hold c by reference because the scene is destroyed at
        // the end of the loop body, while the table lives on.
        if (c.everyStep)
            rb->gameObject()->addComponent<EveryStep>()->fn = [rb, &c] { rb->addForce(c.push, c.mode); };
        else
            rb->addForce(c.push, c.mode);
        // The closed formulas depend on the exact step count, so one step too many must stop the
        // test here and not show up as a wrong velocity.
        ASSERT_EQ(s.steps(c.steps), c.steps);
        // The tolerance grows with the expected speed: a result of 5 may be off by 0.006 on each
        // axis.
        expectNear(rb->velocity(), c.velocity, 1e-3f * (1.0f + glm::length(c.velocity)), c.name);
        EXPECT_NEAR(rb->speed(), glm::length(c.velocity), 1e-2f) << c.name;
    }
}

// A ball of radius 0.5 and mass 2 has inertia 0.2 about every axis.
struct TorqueCase {
    const char* name;
    ForceMode mode;
    float angularDrag;
    Vec3 torque;
    bool everyStep;
    int steps;
    Vec3 angular;
};

// A torque of 1 on inertia 0.2 gives 5 rad/s each second, so 2.5 after 25 steps; an acceleration
// of 2 skips the inertia and gives 1. The impulse row is 1 / 0.2 = 5, and the last one decays to 3
// / 1.01^50 = 1.8241.
const TorqueCase kTorqueCases[] = {
    {"torque", ForceMode::Force, 0, {0, 1, 0}, true, 25, {0, 2.5f, 0}},
    {"angular acceleration", ForceMode::Acceleration, 0, {0, 2, 0}, true, 25, {0, 1, 0}},
    {"angular impulse", ForceMode::Impulse, 0, {1, 0, 0}, false, 10, {5, 0, 0}},
    {"angular velocity change with drag", ForceMode::VelocityChange, 0.5f, {0, 0, 3}, false, 50, {0, 0, 1.824116f}},
};

TEST(RigidbodyTest, TorqueModesAndAngularDragGiveTheTableRates) {
    for (const auto& c : kTorqueCases) {
        PhysicsScene s;
        Rigidbody* rb = s.bodyBall("ball", Vec3(0, 10, 0), 0.5f, 2.0f);
        rb->useGravity = false;
        rb->angularDrag = c.angularDrag;
        if (c.everyStep)
            rb->gameObject()->addComponent<EveryStep>()->fn = [rb, &c] { rb->addTorque(c.torque, c.mode); };
        else
            rb->addTorque(c.torque, c.mode);
        ASSERT_EQ(s.steps(c.steps), c.steps);
        expectNear(rb->angularVelocity(), c.angular, 2e-3f * (1.0f + glm::length(c.angular)), c.name);
    }
}

// A body spun up past its limit turns at the limit; without one it keeps the spin.
TEST(RigidbodyTest, MaxAngularVelocityCapsTheSpin) {
    // A cap of 0 means no limit, not a body that cannot turn. The spin set below has length
    // sqrt(30² + 40²) = 50, far above the cap of 7.
    for (float cap : {0.0f, 7.0f}) {
        PhysicsScene s;
        Rigidbody* rb = s.bodyBall("ball", Vec3(0, 10, 0), 0.5f);
        rb->useGravity = false;
        rb->angularDrag = 0;
        rb->setMaxAngularVelocity(cap);
        rb->setAngularVelocity(Vec3(0, 30, 40));
        s.steps(2);
        const float spin = glm::length(rb->angularVelocity());
        if (cap > 0.0f) EXPECT_NEAR(spin, cap, 1e-3f);
        else EXPECT_NEAR(spin, 50.0f, 1e-3f);
    }
}

TEST(RigidbodyTest, ForceAtAPointAlsoTurnsTheBody) {
    PhysicsScene s;
    Rigidbody* rb = s.bodyBall("ball", Vec3(0, 10, 0), 0.5f, 2.0f);
    rb->useGravity = false;
    rb->angularDrag = 0;
    rb->gameObject()->addComponent<EveryStep>()->fn = [rb] {
        // The point is taken from the current centre of mass in each step, so the lever stays (1,
        // 0, 0) while the body moves. Lever cross force is (0, -1, 0), which over inertia 0.2 for
        // half a second gives -2.5 about y; the linear part is 1 / 2 * 0.5 = 0.25.
        rb->addForceAtPosition(Vec3(0, 0, 1), rb->worldCenterOfMass() + Vec3(1, 0, 0));
    };
    s.steps(25);
    expectNear(rb->velocity(), Vec3(0, 0, 0.25f), 1e-3f, "linear");
    expectNear(rb->angularVelocity(), Vec3(0, -2.5f, 0), 5e-3f, "angular");
}

TEST(RigidbodyTest, VelocityAndAngularVelocityCanBeWrittenAndRead) {
    PhysicsScene s;
    Rigidbody* rb = s.bodyBall("ball", Vec3(0, 10, 0), 0.5f);
    rb->useGravity = false;
    rb->angularDrag = 0;
    rb->setVelocity(Vec3(1, 2, 3));
    rb->setAngularVelocity(Vec3(0, 1, 0));
    expectNear(rb->velocity(), Vec3(1, 2, 3), 0, "written velocity reads back at once");
    s.steps(50); // one second
    // The start (0, 10, 0) plus one second of (1, 2, 3).
    expectNear(rb->transform().position(), Vec3(1, 12, 3), 1e-3f, "the body moved with it");
    EXPECT_NEAR(rb->angularVelocity().y, 1.0f, 1e-4f);
}

// Each freeze flag keeps its axis still while the body is pushed along and
// about every axis under gravity.
TEST(RigidbodyTest, EachConstraintHoldsItsAxis) {
    // The order matters: the checks below read index i as position axis i for 0 to 2 and as
    // rotation axis i - 3 for 3 to 5.
    const int flags[] = {FreezePositionX, FreezePositionY, FreezePositionZ,
                         FreezeRotationX, FreezeRotationY, FreezeRotationZ};
    for (int i = 0; i < 6; ++i) {
        PhysicsScene s;
        Rigidbody* rb = s.bodyBox("box", Vec3(0, 10, 0), Vec3(1, 2, 3));
        rb->angularDrag = 0;
        rb->setConstraints(flags[i]);
        rb->setVelocity(Vec3(1, 2, 3));
        // A velocity change starts a turn about each axis whatever the box's inertia, so a
        // rotation that reads zero afterwards was stopped by its constraint.
        rb->addTorque(Vec3(1, 1, 1), ForceMode::VelocityChange);
        Vec3 p0 = rb->position();
        s.steps(20);
        Vec3 p = rb->position();
        Vec3 v = rb->velocity();
        Vec3 w = rb->angularVelocity();
        std::string what = "constraint bit " + std::to_string(flags[i]);
        for (int axis = 0; axis < 3; ++axis) {
            bool posFrozen = i == axis;
            bool rotFrozen = i == axis + 3;
            if (posFrozen) {
                // Frozen axes are compared exactly, since even a tiny drift per step would add up
                // over a long run. The free axes must have moved, which shows that a flag does not
                // hold more than its own axis.
                EXPECT_EQ(p[axis], p0[axis]) << what;
                EXPECT_EQ(v[axis], 0.0f) << what;
            } else {
                EXPECT_NE(p[axis], p0[axis]) << what << " axis " << axis;
            }
            if (rotFrozen)
                EXPECT_EQ(w[axis], 0.0f) << what;
            else
                EXPECT_NE(w[axis], 0.0f) << what << " axis " << axis;
        }
    }
}

TEST(RigidbodyTest, ConstraintsChangeAtRunTimeAndCombine) {
    PhysicsScene s;
    Rigidbody* rb = s.bodyBall("ball", Vec3(0, 10, 0), 0.5f);
    rb->setConstraints(FreezePositionY | FreezeRotation);
    rb->setVelocity(Vec3(0, 0, 5));
    s.steps(20);
    EXPECT_EQ(rb->position().y, 10.0f) << "gravity cannot move a frozen axis";
    // 20 steps are 0.4 s, so a speed of 5 along the free axis covers 2.
    EXPECT_NEAR(rb->position().z, 2.0f, 1e-3f);
    rb->constraints = FreezeNone; // a plain field write takes effect at the next step
    s.steps(20);
    EXPECT_LT(rb->position().y, 9.9f);
    // The body is falling and moving along z at this point, so freezing has to remove the velocity
    // it already has as well as block new motion.
    rb->setConstraints(FreezeAll);
    Vec3 held = rb->position();
    s.steps(10);
    EXPECT_EQ(rb->position(), held);
    EXPECT_EQ(rb->velocity(), Vec3(0.0f));
}

TEST(RigidbodyTest, GravityCanBeSwitchedOffAndChanged) {
    PhysicsScene s;
    Rigidbody* floating = s.bodyBall("floating", Vec3(0, 10, 0), 0.5f);
    floating->setUseGravity(false);
    Rigidbody* falling = s.bodyBall("falling", Vec3(5, 10, 0), 0.5f);
    // Set after both bodies exist, so the new gravity must reach bodies already in the world and
    // still leave out the one that opted out. One second at 2 gives -2.
    physics::setGravity(s.engine(), Vec3(0, -2, 0));
    s.steps(50);
    EXPECT_EQ(floating->position().y, 10.0f);
    EXPECT_NEAR(falling->velocity().y, -2.0f, 1e-4f);
    EXPECT_EQ(physics::gravity(s.engine()), Vec3(0, -2, 0));
}

TEST(RigidbodyTest, TeleportsKeepTheVelocityAndFollowMovedParents) {
    PhysicsScene s;
    GameObject* carrier = s.object("carrier", Vec3(0, 0, 0));
    GameObject* o = s.object("ball", Vec3(0, 5, 0), carrier);
    o->addComponent<SphereCollider>();
    auto* rb = o->addComponent<Rigidbody>();
    rb->useGravity = false;
    rb->setVelocity(Vec3(0, 0, 10));
    s.steps(10);
    EXPECT_NEAR(o->transform().position().z, 2.0f, 1e-4f) << "dynamic bodies write their world pose back";

    // The game moves the carrier sideways every frame; the body goes along.
    carrier->transform().setPosition(Vec3(3, 0, 0));
    s.steps(10);
    EXPECT_NEAR(o->transform().position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(o->transform().position().z, 4.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-4f);

    rb->setPosition(Vec3(0, 5, 100));
    EXPECT_EQ(rb->position(), Vec3(0, 5, 100)) << "the position reads back at once";
    s.steps(5);
    // The teleport leaves the speed of 10 alone, so five steps carry the body one unit past 100.
    EXPECT_NEAR(rb->position().z, 101.0f, 1e-3f);

    rb->setRotation(eulerToQuat(Vec3(0, 90, 0)));
    s.steps(1);
    EXPECT_LT(angleBetween(rb->rotation(), eulerToQuat(Vec3(0, 90, 0))), 0.01f);
}

TEST(RigidbodyTest, KinematicBodiesFollowTheirTransformAndPushOthers) {
    PhysicsScene s;
    s.ground();
    Rigidbody* pusher = s.bodyBox("pusher", Vec3(-3, 1, 0), Vec3(1, 2, 4), 10.0f);
    pusher->setKinematic(true);
    Rigidbody* crate = s.bodyBox("crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), 1.0f);
    s.steps(10);
    EXPECT_NEAR(pusher->position().y, 1.0f, 1e-5f) << "kinematic bodies ignore gravity";
    for (int i = 0; i < 120; ++i) {
        // The engine is run by frames here because the transform moves once per frame, as game
        // code would do it. 120 moves of 0.05 take the pusher from -3 to 3; its front face starts
        // 2 units short of the crate and ends at 3.5.
        pusher->transform().translate(Vec3(0.05f, 0, 0), true); // 3 units a second, by game code
        s.engine().frame();
    }
    EXPECT_GT(crate->position().x, 2.0f) << "the crate was pushed along";
    EXPECT_NEAR(pusher->position().x, 3.0f, 1e-4f);

    pusher->movePosition(Vec3(10, 1, 0));
    s.steps(1);
    EXPECT_NEAR(pusher->transform().position().x, 10.0f, 1e-5f) << "movePosition arrives within the next step";

    pusher->setKinematic(false);
    s.steps(50);
    // The pusher is 2 high, so at rest on the ground its centre is at y = 1. The two bounds catch
    // a body that is thrown up or sinks in when it turns dynamic.
    EXPECT_LT(pusher->position().y, 1.01f) << "a body made dynamic again falls onto the ground";
    EXPECT_GT(pusher->position().y, 0.9f);
}

TEST(RigidbodyTest, CentreOfMassIsLocalAndOffsetsTheBody) {
    PhysicsScene s;
    Rigidbody* rb = s.bodyBox("bar", Vec3(0, 10, 0), Vec3(4, 0.2f, 0.2f));
    rb->useGravity = false;
    rb->transform().setRotation(eulerToQuat(Vec3(0, 90, 0)));
    // An explicit centre switches the automatic one off, otherwise the value would be worked out
    // again from the colliders. It is given in the body's own axes, so the quarter turn above
    // changes where it lies in the world.
    rb->setCenterOfMass(Vec3(1, 0, 0));
    EXPECT_FALSE(rb->automaticCenterOfMass);
    Vec3 com = rb->worldCenterOfMass();
    expectNear(com, rb->transform().transformPoint(Vec3(1, 0, 0)), 1e-4f, "centre of mass in world space");
    // Spinning about the centre of mass swings the object's origin around it.
    rb->setAngularVelocity(Vec3(0, kPi, 0));
    rb->angularDrag = 0;
    s.steps(50);
    expectNear(rb->worldCenterOfMass(), com, 1e-3f, "the centre stays put");
    // kPi rad/s for one second is half a turn, which puts the origin at the mirror image of its
    // start through the centre of mass. The tolerance is wider because the origin travels an arc
    // in discrete steps.
    expectNear(rb->position(), com + (com - Vec3(0, 10, 0)), 2e-2f, "the origin went half a turn around it");
}

TEST(RigidbodyTest, MassChangesHowForcesMoveTheBody) {
    PhysicsScene s;
    Rigidbody* rb = s.bodyBall("ball", Vec3(0, 10, 0), 0.5f, 1.0f);
    rb->useGravity = false;
    rb->setMass(4.0f);
    rb->addForce(Vec3(8, 0, 0), ForceMode::Impulse);
    // setMass counts for the very next impulse with no step between: 8 / 4 = 2. After the field
    // write and one step, the same impulse adds 8 / 8 = 1, making 3.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
    rb->mass = 8.0f; // plain field write: from the next step on
    s.steps(1);
    rb->addForce(Vec3(8, 0, 0), ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
}

TEST(RigidbodyTest, FieldsAreRegisteredForScenes) {
    const TypeInfo* t = TypeRegistry::instance().find("Rigidbody");
    // A missing type has to end the test here, because the field checks go through this pointer.
    ASSERT_NE(t, nullptr);
    for (const char* f : {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints", "centerOfMass",
                          "automaticCenterOfMass", "velocity", "angularVelocity"})
        EXPECT_NE(t->field(f), nullptr) << f;
    for (const char* type : {"BoxCollider", "SphereCollider", "CapsuleCollider", "ConvexCollider"}) {
        const TypeInfo* c = TypeRegistry::instance().find(type);
        ASSERT_NE(c, nullptr) << type;
        EXPECT_NE(c->field("isTrigger"), nullptr) << type;
        EXPECT_NE(c->field("center"), nullptr) << type;
    }
    const TypeInfo* w = TypeRegistry::instance().find("WheelCollider");
    ASSERT_NE(w, nullptr);
    for (const char* f : {"radius", "suspensionDistance", "spring", "damper", "targetPosition", "motorTorque",
                          "brakeTorque", "sidewaysGrip", "forwardFriction", "center"})
        EXPECT_NE(w->field(f), nullptr) << f;
}

TEST(RigidbodyTest, BodiesWorkWithoutPhysicsAsNoOps) {
    EngineConfig cfg;
    // The engine gets a null second argument and so runs without physics. Writes to the body are
    // dropped and its velocity reads zero, but the link between collider and body still works,
    // since it comes from the objects alone.
    Engine e(cfg, nullptr);
    GameObject* o = e.createObject("lonely");
    auto* rb = o->addComponent<Rigidbody>();
    auto* c = o->addComponent<BoxCollider>();
    rb->setVelocity(Vec3(1, 0, 0));
    rb->addForce(Vec3(1, 0, 0));
    EXPECT_EQ(rb->velocity(), Vec3(0.0f));
    EXPECT_EQ(c->attachedRigidbody(), rb);
    EXPECT_FALSE(physics::raycast(e, Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f));
    // A whole frame must also run through with a body and a collider present.
    e.frame();
}

} // namespace
} // namespace dl

namespace dl {
namespace {

TEST(RigidbodyTest, CopiesOfABodyAreSimulatedOnTheirOwn) {
    PhysicsScene s;
    s.ground();
    Rigidbody* rb = s.bodyBox("crate", Vec3(0, 3, 0), Vec3(1, 1, 1), 2.0f);
    rb->drag = 0.5f;
    rb->setConstraints(FreezeRotation);
    // Mass, drag and constraints were set on the live body, one through a setter and one through a
    // field, so the copy must take the current values. Its collider must join the copied body and
    // not the original.
    GameObject* copy = s.engine().instantiate(rb->gameObject(), Vec3(5, 6, 0), identityQuat());
    auto* crb = copy->getComponent<Rigidbody>();
    ASSERT_NE(crb, nullptr);
    EXPECT_EQ(crb->mass, 2.0f);
    EXPECT_EQ(crb->drag, 0.5f);
    EXPECT_EQ(crb->constraints, int(FreezeRotation));
    EXPECT_TRUE(crb->automaticCenterOfMass);
    EXPECT_EQ(copy->getComponent<BoxCollider>()->attachedRigidbody(), crb);
    s.steps(150);
    // Both crates are 1 high, so lying on the ground puts their centres at 0.5. Three seconds are
    // enough for falls of 2.5 and 5.5 units.
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crb->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crb->position().x, 5.0f, 1e-3f);
}

TEST(RigidbodyTest, CollidersJoinAndLeaveBodiesAsBodiesComeAndGo) {
    PhysicsScene s;
    GameObject* o = s.box("crate", Vec3(0, 5, 0), Vec3(1, 1, 1));
    auto* box = o->getComponent<BoxCollider>();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    auto* rb = o->addComponent<Rigidbody>();
    // The collider was there first, so adding a body has to gather colliders that already exist on
    // its object.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    s.steps(10);
    EXPECT_LT(rb->position().y, 5.0f);
    float y = rb->position().y;
    rb->setEnabled(false); // the collider stays behind as a static one
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    s.steps(10);
    // Compared exactly: with its body switched off the crate must stay where it was, not fall
    // further or jump back to its starting height.
    EXPECT_EQ(o->transform().position().y, y);
    RaycastHit hit;
    ASSERT_TRUE(physics::raycast(s.engine(), Vec3(0, 10, 0), Vec3(0, -1, 0), 20.0f, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

} // namespace
} // namespace dl
