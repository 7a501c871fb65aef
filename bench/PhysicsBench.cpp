// Physics step and ray casts in a race-sized scene: 500 static colliders
// along a road, 8 loose bodies and two bikes on wheels.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameFactory.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace dl;

// Times the physics step and short ray casts over one road scene, which the constructor builds in
// full and runs for 60 frames before any timing starts. Each benchmark makes its own scene; the
// engine owns all objects, so the body pointers kept for the bikes are valid only while it lives.
// The step benchmark drives the physics world directly, not through whole frames, and puts the
// bikes back every 500 steps. The ray benchmark casts the same 1000 stored rays on each pass.
struct RoadScene {
    std::unique_ptr<Engine> engine;
    std::vector<Rigidbody*> bikes;
    std::vector<Vec3> rayFrom, rayDir;

    RoadScene() {
        GameSetup setup;
        setup.memoryProfile = true;
        std::string error;
        engine = createGame(setup, error);
        Random& r = engine->random();
        auto box = [&](const std::string& name, const Vec3& at, const Vec3& size) {
            GameObject* o = engine->createObject(name);
            o->transform().setPosition(at);
            o->addComponent<BoxCollider>()->setSize(size);
            return o;
        };
        // The road itself counts among the 500.
        box("road", Vec3(0, -0.5f, 500), Vec3(12, 1, 1000));
        // Starts at 1 because the road box is the first collider: 1 + 499 = 500.
        for (int i = 1; i < 500; ++i) {
            GameObject* o = box("hurdle" + std::to_string(i), Vec3(r.range(-5.0f, 5.0f), 0.5f, r.range(0.0f, 1000.0f)),
                                Vec3(r.range(0.3f, 1.5f), 1.0f, r.range(0.3f, 1.5f)));
            // Hurdles 3, 6, 9 and so on go on layer 8, the rest on 11. The ray benchmark's mask,
            // 2304 = 256 + 2048, has just bits 8 and 11 set.
            o->setLayer(i % 3 == 0 ? 8 : 11);
            if (i % 10 == 0) o->getComponent<BoxCollider>()->setTrigger(true);
        }
        for (int i = 0; i < 8; ++i) {
            GameObject* o = engine->createObject("crate" + std::to_string(i));
            // A row across the road, from x = -5.5 to -5.5 + 1.5 * 7 = 5.
            o->transform().setPosition(Vec3(-5.5f + 1.5f * i, 0.5f, 2.0f));
            o->addComponent<BoxCollider>();
            o->addComponent<Rigidbody>()->setMass(5);
        }
        for (int i = 0; i < 2; ++i) {
            GameObject* bike = engine->createObject("bike" + std::to_string(i));
            bike->transform().setPosition(Vec3(-1.0f + 2.0f * i, 0.6f, 0));
            bike->addComponent<BoxCollider>()->setSize(Vec3(0.4f, 0.4f, 2));
            auto* rb = bike->addComponent<Rigidbody>();
            rb->setMass(100);
            rb->drag = 0.1f;
            rb->setConstraints(FreezeRotation);
            for (float z : {0.8f, -0.8f}) {
                GameObject* w = engine->createObject("wheel", bike);
                w->transform().setLocalPosition(Vec3(0, 0, z));
                auto* wc = w->addComponent<WheelCollider>();
                // Only the wheel behind the centre is driven.
                if (z < 0) wc->motorTorque = 150;
            }
            bikes.push_back(rb);
        }
        for (int i = 0; i < 1000; ++i) {
            rayFrom.push_back(Vec3(r.range(-5.0f, 5.0f), 0.5f, r.range(0.0f, 1000.0f)));
            // If both draws are zero, normalize would divide by zero and give NaN; the small z
            // offset turns that draw into a ray along +z.
            rayDir.push_back(glm::normalize(Vec3(r.range(-1.0f, 1.0f), 0.0f, r.range(-1.0f, 1.0f)) + Vec3(0, 0, 1e-3f)));
        }
        for (int i = 0; i < 60; ++i) engine->frame();
    }

    // The bikes go back to the start now and then, so they stay on the road.
    void rewind() {
        for (std::size_t i = 0; i < bikes.size(); ++i) bikes[i]->setPosition(Vec3(-1.0f + 2.0f * i, 0.6f, 0));
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    RoadScene scene;
    PhysicsWorld* world = scene.engine->physics();
    int n = 0;
    for (auto _ : state) {
        world->step(0.02f);
        world->dispatchContacts();
        // At 0.02 s a step, 500 steps are 10 simulated seconds between rewinds.
        if (++n % 500 == 0) scene.rewind();
    }
    // Rate plus invert turns steps per second into seconds per step.
    state.counters["per_step"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_RaycastsLength1(benchmark::State& state) {
    RoadScene scene;
    Engine& e = *scene.engine;
    int hits = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < scene.rayFrom.size(); ++i) {
            RaycastHit hit;
            hits += physics::raycast(e, scene.rayFrom[i], scene.rayDir[i], 1.0f, hit, 2304u);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["per_ray"] = benchmark::Counter(double(state.iterations()) * 1000.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Hits add up over all passes, so the divisor is all rays cast: 250 hits a pass gives 0.25.
    state.counters["hit_share"] = double(hits) / (double(state.iterations()) * 1000.0);
}
BENCHMARK(BM_RaycastsLength1)->Unit(benchmark::kMicrosecond);

} // namespace
