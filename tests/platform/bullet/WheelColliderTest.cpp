/*
 * Drives the wheel collider through rest, motor, brake, sideways grip, ramps and jumps. makeBike
 * builds a body with two wheels as child objects, and most tests let it settle for some steps
 * before they set torques or velocities on it. The wheels act on the body during the fixed steps,
 * so results are read only after PhysicsScene::steps. Expected speeds follow from force = torque /
 * radius with a radius of 0.35.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/bullet/PhysicsFixture.h"

namespace dl {
namespace {

using test::PhysicsScene;

// A two-wheeled body: a chassis box on two wheels 1.6 apart, upright.
struct Bike {
    Rigidbody* body;
    WheelCollider* front;
    WheelCollider* rear;
};

Bike makeBike(PhysicsScene& s, const Vec3& at, float mass = 100.0f, float drag = 0.1f) {
    GameObject* root = s.object("bike", at);
    root->addComponent<BoxCollider>()->setSize(Vec3(0.4f, 0.4f, 2.0f));
    auto* rb = root->addComponent<Rigidbody>();
    rb->setMass(mass);
    rb->drag = drag;
    // With rotation and x frozen the bike stays upright and on its line, so the drive and brake
    // tests depend on motion along z and y only. A test of sideways motion has to free x itself.
    rb->setConstraints(FreezeRotation | FreezePositionX);
    auto wheel = [&](const char* name, float z) {
        // The wheels are children of the body's object, which is how they find the body they push.
        // The position passed in is in world space, so it includes at.
        GameObject* o = s.object(name, at + Vec3(0, 0, z), root);
        auto* w = o->addComponent<WheelCollider>();
        w->radius = 0.35f;
        return w;
    };
    return {rb, wheel("front", 0.8f), wheel("rear", -0.8f)};
}

TEST(WheelColliderTest, RestsOnItsSuspensionOnFlatGround) {
    PhysicsScene s;
    s.ground();
    Bike bike = makeBike(s, Vec3(0, 0.6f, 0));
    s.steps(100);
    ASSERT_TRUE(bike.front->isGrounded());
    ASSERT_TRUE(bike.rear->isGrounded());
    WheelHit hit;
    ASSERT_TRUE(bike.rear->getGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "ground");
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // Rest: spring relaxed half way down its 0.3 travel, plus the sag of 50 kg on 35000 N/m.
    float sag = 100.0f * 9.81f / (2.0f * 35000.0f);
    // 0.65 is the radius of 0.35 plus the full travel of 0.3. The sag is 981 / 70000 = 0.014, so
    // the body rests at about 0.486 and the compression is 0.5 + 0.047 of the travel.
    EXPECT_NEAR(bike.body->position().y, 0.65f - 0.15f - sag, 2e-3f);
    EXPECT_NEAR(bike.rear->compression, 0.5f + sag / 0.3f, 1e-2f);
    EXPECT_LT(bike.body->speed(), 1e-3f);
}

TEST(WheelColliderTest, MotorTorqueAcceleratesToTheSpeedMassAndDragAllow) {
    PhysicsScene s;
    // The slab reaches from z = -200 to 4200. From the start at -150 that leaves 4350 units, more
    // than the 3430 that 80 s at 42.9 would take.
    s.box("road", Vec3(0, -0.5f, 2000), Vec3(10, 1, 4400)); // 80 s at cruising speed
    Bike bike = makeBike(s, Vec3(0, 0.5f, -150));
    s.steps(50);
    bike.rear->motorTorque = 150.0f;
    float last = 0.0f;
    for (int second = 1; second <= 5; ++second) {
        s.steps(50);
        float v = bike.body->velocity().z;
        // The pull is 428.6 / 100 = 4.29 units/s each second less a tenth of the speed, so the
        // gain shrinks from about 4.1 in the first second to 2.7 in the fifth.
        EXPECT_GT(v, last + 2.0f) << "still gaining speed at " << second << " s";
        last = v;
    }
    // Drive 150 / 0.35 against drag: v = F / (m d), about 42.9.
    s.steps(50 * 75);
    float cruise = 150.0f / 0.35f / (100.0f * 0.1f);
    EXPECT_NEAR(bike.body->velocity().z, cruise, cruise * 0.01f);
    EXPECT_NEAR(bike.body->velocity().x, 0.0f, 1e-3f);
    EXPECT_TRUE(bike.rear->isGrounded());
    EXPECT_NEAR(bike.rear->rpm(), bike.body->velocity().z / (2.0f * kPi * 0.35f) * 60.0f, 1.0f);
}

TEST(WheelColliderTest, BrakeBringsTheBodyToRestAndHoldsItAgainstTheMotor) {
    PhysicsScene s;
    s.ground();
    Bike bike = makeBike(s, Vec3(0, 0.5f, 0));
    s.steps(50);
    bike.rear->motorTorque = 150.0f;
    s.steps(250);
    ASSERT_GT(bike.body->speed(), 15.0f);
    // The game brakes with the drive torque plus a margin of 150.
    bike.rear->brakeTorque = bike.rear->motorTorque + 150.0f;
    s.steps(400);
    EXPECT_LT(bike.body->speed(), 1e-3f);
    Vec3 held = bike.body->position();
    s.steps(150);
    EXPECT_LT(glm::length(bike.body->position() - held), 1e-3f) << "held still with the motor still pushing";
    EXPECT_NEAR(bike.rear->rpm(), 0.0f, 0.05f);

    // Released, the motor moves it again.
    bike.rear->brakeTorque = 0.0f;
    s.steps(50);
    EXPECT_GT(bike.body->velocity().z, 3.0f);
}

TEST(WheelColliderTest, BrakeAloneStopsARollingBodyAtItsTorque) {
    PhysicsScene s;
    s.ground();
    Bike bike = makeBike(s, Vec3(0, 0.5f, 0), 100.0f, 0.0f);
    s.steps(50);
    bike.body->setVelocity(Vec3(0, 0, 10));
    s.steps(50);
    EXPECT_NEAR(bike.body->velocity().z, 10.0f, 1e-2f) << "free wheels roll on";
    // After one second the speed is 10 - 2.86 = 7.14, and the stop comes after about 3.5 s. The
    // check at 4 s shows that the brake then holds and does not drive the body backwards.
    bike.front->brakeTorque = 100.0f; // 100 / 0.35 N on 100 kg: 2.86 units/s each second
    s.steps(50);
    EXPECT_NEAR(bike.body->velocity().z, 10.0f - 100.0f / 0.35f / 100.0f, 0.05f);
    s.steps(150);
    EXPECT_LT(bike.body->speed(), 1e-3f);
}

TEST(WheelColliderTest, SidewaysGripCancelsSliding) {
    PhysicsScene s;
    s.ground();
    Bike bike = makeBike(s, Vec3(0, 0.5f, 0), 100.0f, 0.0f);
    bike.body->setConstraints(FreezeRotation); // x free
    s.steps(50);
    bike.body->setVelocity(Vec3(5, 0, 10));
    s.steps(5);
    EXPECT_NEAR(bike.body->velocity().x, 0.0f, 1e-3f);
    EXPECT_NEAR(bike.body->velocity().z, 10.0f, 1e-2f);

    // Both wheels have to lose their grip, as one with grip left would still cancel the slide.
    bike.front->sidewaysGrip = bike.rear->sidewaysGrip = 0.0f;
    bike.body->setVelocity(Vec3(5, 0, 10));
    s.steps(5);
    EXPECT_NEAR(bike.body->velocity().x, 5.0f, 1e-2f) << "no grip: it slides on";
}

// A wheel held still over flat ground, a wedge ramp, and beyond the road.
struct GroundCase {
    Vec3 at;
    bool grounded;
    const char* collider;
};

TEST(WheelColliderTest, ReportsGroundedOnAndOffARamp) {
    // What counts is the hub's height over the surface below it. The ramp covers z = 9 to 13 and
    // rises 1 over 4, so at 12.5 it is 0.875 high and a hub at 1.5 is 0.625 above it, within
    // reach; 0.8 above the slope is too far.
    const GroundCase cases[] = {
        {{0, 0.5f, -5}, true, "ground"},
        {{0, 0.9f, 11}, true, "Ramp"},     // over the slope, 0.5 up
        {{0, 1.3f, 11}, false, nullptr},   // same spot, out of reach
        {{0, 1.5f, 12.5f}, true, "Ramp"},  // near the top, 0.875 up
        {{0, 1.5f, 13.5f}, false, nullptr}, // just past the top: the road is 1.5 below
        {{0, 0.5f, 250}, false, nullptr},  // off the end of the road
    };
    for (const auto& c : cases) {
        PhysicsScene s;
        s.ground();
        s.object("Ramp", Vec3(0, 0, 11))->addComponent<ConvexCollider>()->makeWedge(Vec3(3, 1, 4));
        GameObject* o = s.object("hub", c.at);
        auto* rb = o->addComponent<Rigidbody>();
        // Freezing everything keeps the hub at the height in the table, where it would otherwise
        // fall or be lifted by its suspension.
        rb->setConstraints(FreezeAll);
        auto* w = o->addComponent<WheelCollider>();
        s.steps(2);
        EXPECT_EQ(w->isGrounded(), c.grounded) << "at z " << c.at.z << " y " << c.at.y;
        WheelHit hit;
        // Rows without ground have a null collider name, so they must not get to the string
        // comparisons below.
        if (c.grounded && w->getGroundHit(hit)) {
            EXPECT_EQ(hit.collider->gameObject()->name(), c.collider);
            if (std::string(c.collider) == "Ramp") {
                EXPECT_LT(hit.normal.z, -0.2f);
            }
        }
    }
}

TEST(WheelColliderTest, LeavesTheGroundOverARampAndLandsAgain) {
    PhysicsScene s;
    s.ground();
    s.object("Ramp", Vec3(0, 0, 10))->addComponent<ConvexCollider>()->makeWedge(Vec3(3, 1.2f, 5));
    Bike bike = makeBike(s, Vec3(0, 0.5f, 0));
    s.steps(25);
    bike.body->setVelocity(Vec3(0, 0, 15));
    // The flags latch in this order, each needing the one before, so a hop before the ramp does
    // not count as the flight and ground contact before the flight does not count as the landing.
    bool onRamp = false, flew = false, landed = false;
    for (int i = 0; i < 200 && !landed; ++i) {
        s.steps(1);
        WheelHit hit;
        bool grounded = bike.front->getGroundHit(hit);
        if (grounded && hit.collider->gameObject()->name() == "Ramp") onRamp = true;
        if (onRamp && !bike.front->isGrounded() && !bike.rear->isGrounded()) flew = true;
        if (flew && grounded && hit.collider->gameObject()->name() == "ground") landed = true;
    }
    EXPECT_TRUE(onRamp);
    EXPECT_TRUE(flew);
    EXPECT_TRUE(landed);
}

TEST(WheelColliderTest, DisabledWheelsDoNothing) {
    PhysicsScene s;
    s.ground();
    Bike bike = makeBike(s, Vec3(0, 0.5f, 0));
    s.steps(50);
    bike.rear->motorTorque = 150.0f;
    // The motor torque stays set, so a disabled wheel has to ignore it and also give up the ground
    // contact it had.
    bike.rear->setEnabled(false);
    s.steps(50);
    EXPECT_NEAR(bike.body->velocity().z, 0.0f, 1e-3f);
    EXPECT_FALSE(bike.rear->isGrounded());
}

} // namespace
} // namespace dl
