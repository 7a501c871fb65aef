/*
 * Builds the same random scene in two engines, runs them in turn and requires their bodies to
 * agree bit for bit. Race lays out the scene with numbers from its engine's generator, and Rider
 * draws from that same generator at each fixed step. One draw more or less, or in another order,
 * therefore shifts all that come after it. Running both games in one process also brings out state
 * that they share by mistake.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/bullet/PhysicsFixture.h"

namespace dl {
namespace {

using test::ContactLog;
using test::PhysicsScene;

// Seeded "input": random pushes, steering and throttle every step.
class Rider : public Component {
public:
    std::vector<Rigidbody*> bodies;
    std::vector<WheelCollider*> wheels;
    Rigidbody* mover = nullptr;
    // The number of draws varies: a body takes one, and more only when it is pushed. Both games
    // must therefore hold their bodies and wheels in the same order, or their inputs drift apart.
    void fixedUpdate() override {
        Random& r = engine().random();
        for (Rigidbody* b : bodies)
            if (r.value() < 0.05f) b->addForce(Vec3(r.range(-50.0f, 50.0f), r.range(0.0f, 80.0f), r.range(-50.0f, 50.0f)));
        for (WheelCollider* w : wheels) {
            // The throttle rises by 1 a step up to 150, while the brake comes on in about one step
            // out of a hundred and is released again at the next draw.
            w->motorTorque = std::min(150.0f, w->motorTorque + 1.0f);
            w->brakeTorque = r.value() < 0.01f ? 400.0f : 0.0f;
        }
        // The mover follows fixed time and not the generator, swinging between x = -6 and 6 in the
        // path of the others.
        double t = engine().time().fixedTime;
        mover->transform().setPosition(Vec3(float(std::sin(t)) * 6.0f, 0.5f, 20.0f));
    }
};

// The raw pointers here belong to objects of the scene's engine and are good only as long as the
// scene lives.
struct Race {
    PhysicsScene scene;
    std::vector<Rigidbody*> bodies;
    ContactLog* log = nullptr;

    Race() {
        PhysicsScene& s = scene;
        Random& r = s.engine().random();
        s.ground();
        for (int i = 0; i < 40; ++i)
            s.box("hurdle" + std::to_string(i), Vec3(r.range(-8.0f, 8.0f), 0.5f, r.range(5.0f, 150.0f)),
                  Vec3(r.range(0.3f, 2.0f), 1.0f, r.range(0.3f, 2.0f)));
        s.object("Ramp", Vec3(0, 0, 40))->addComponent<ConvexCollider>()->makeWedge(Vec3(6, 1, 5));
        log = s.box("gate", Vec3(0, 1, 60), Vec3(20, 4, 1), true)->addComponent<ContactLog>();
        auto* rider = s.object("rider", Vec3(0))->addComponent<Rider>();
        // Even numbers become boxes and odd ones balls. They take places 0 to 7 in bodies, so the
        // bikes land at 8 and 9 and the mover at 10; the test reads bodies[8] as a bike.
        for (int i = 0; i < 8; ++i) {
            Vec3 at(r.range(-6.0f, 6.0f), r.range(1.0f, 6.0f), r.range(0.0f, 30.0f));
            Rigidbody* b = i % 2 ? s.bodyBall("ball" + std::to_string(i), at, r.range(0.3f, 0.8f), r.range(1.0f, 5.0f))
                                 : s.bodyBox("box" + std::to_string(i), at, Vec3(r.range(0.4f, 1.5f)), r.range(1.0f, 5.0f));
            b->setVelocity(Vec3(r.range(-3.0f, 3.0f), 0, r.range(0.0f, 10.0f)));
            b->drag = 0.05f;
            bodies.push_back(b);
            rider->bodies.push_back(b);
        }
        for (int i = 0; i < 2; ++i) {
            GameObject* bike = s.object("bike" + std::to_string(i), Vec3(-2.0f + 4.0f * i, 0.6f, -10));
            bike->addComponent<BoxCollider>()->setSize(Vec3(0.4f, 0.4f, 2));
            auto* rb = bike->addComponent<Rigidbody>();
            rb->setMass(100);
            rb->drag = 0.1f;
            // With x and z frozen the bike can turn only about the vertical axis, so it neither
            // falls over nor pitches.
            rb->setConstraints(FreezeRotationZ | FreezeRotationX);
            for (float z : {0.8f, -0.8f}) {
                auto* w = s.object("wheel", bike->transform().position() + Vec3(0, 0, z), bike)->addComponent<WheelCollider>();
                // Only the rear wheel, at z = -0.8, is handed to the rider to drive and brake.
                if (z < 0) rider->wheels.push_back(w);
            }
            bodies.push_back(rb);
        }
        Rigidbody* mover = s.bodyBox("mover", Vec3(0, 0.5f, 20), Vec3(2, 1, 1));
        mover->setKinematic(true);
        rider->mover = mover;
        bodies.push_back(mover);
    }
};

// Compares bytes, because == would take 0.0 and -0.0 as equal and a NaN as different from itself.
bool sameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

TEST(DeterminismTest, SameSceneInputsAndSeedGiveBitIdenticalRuns) {
    Race a, b;
    auto compare = [&](int step) {
        for (std::size_t i = 0; i < a.bodies.size(); ++i) {
            const Rigidbody* x = a.bodies[i];
            const Rigidbody* y = b.bodies[i];
            ASSERT_TRUE(sameBits(x->position(), y->position())) << "body " << i << " position at step " << step;
            ASSERT_TRUE(sameBits(x->velocity(), y->velocity())) << "body " << i << " velocity at step " << step;
            ASSERT_TRUE(sameBits(x->angularVelocity(), y->angularVelocity())) << "body " << i << " spin at step " << step;
            ASSERT_TRUE(sameBits(glm::vec4(x->rotation().x, x->rotation().y, x->rotation().z, x->rotation().w),
                                 glm::vec4(y->rotation().x, y->rotation().y, y->rotation().z, y->rotation().w)))
                << "body " << i << " rotation at step " << step;
        }
    };
    // The two games run interleaved in one process, frame by frame.
    int steps = 0;
    while (steps < 10000) {
        a.scene.engine().frame();
        b.scene.engine().frame();
        ASSERT_EQ(a.scene.stepCount(), b.scene.stepCount());
        // The whole-number division makes this true once for each 500 steps, even when a frame
        // runs several: going from 499 to 501 changes the quotient from 0 to 1.
        if (a.scene.stepCount() / 500 != steps / 500) {
            compare(a.scene.stepCount());
            // A failed ASSERT inside compare leaves only the lambda, so the test has to stop
            // itself here.
            if (HasFatalFailure()) return;
        }
        steps = a.scene.stepCount();
        // Both games get the new step length between frames and at the same step count, so the
        // change is part of the shared input.
        float dt = steps >= 6000 && steps < 7000 ? 0.006f : 0.02f; // with a spell of slow motion
        a.scene.setFixedStep(dt);
        b.scene.setFixedStep(dt);
    }
    compare(steps);
    EXPECT_EQ(a.log->events, b.log->events);
    EXPECT_FALSE(a.log->events.empty()) << "bodies crossed the gate";
    EXPECT_GT(a.bodies[8]->position().z, 20.0f) << "the bikes rode into the hurdles";
}

} // namespace
} // namespace dl
