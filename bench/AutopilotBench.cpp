// Whole autopilot races headless: simulated seconds per wall second, frames
// per wall second, peak memory, and the cost of the whole game against
// stepping the same scene's physics alone. Pin it to one core for the
// one-core figures: taskset -c 2 dustline_bench --benchmark_filter=Autopilot
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"

namespace dl {
namespace {

constexpr int kMaxFrames = 60 * 300; // five minutes of game, far beyond any of these levels

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

std::unique_ptr<Engine> race(int level) {
    GameSetup setup;
    setup.memoryProfile = true;
    setup.seed = 1;
    std::string err;
    auto e = createGame(setup, err);
    if (!e) return nullptr;
    prepareRace(*e, level, 1);
    if (!e->scenes().loadSceneNow("desert").empty()) return nullptr;
    return e;
}

Rigidbody* bikeBody(Engine& e) {
    GameObject* tagged = e.findWithTag("Player");
    return tagged ? tagged->root()->getComponent<Rigidbody>() : nullptr;
}

// What the bike did in each fixed step of the race, so that the physics-only
// run moves it the same way (its drive and steering come from components).
struct Step {
    float dt;
    Vec3 position;
    Vec3 velocity;
};

class StepRecorder : public Component {
public:
    std::vector<Step>* steps = nullptr;
    void fixedUpdate() override {
        Rigidbody* body = bikeBody(engine());
        if (!body || !steps) return;
        steps->push_back({engine().time().fixedDeltaTime, body->position(), body->velocity()});
    }
};

// The first race of a process also pays for one-off work (sound synthesis,
// model and font caches); run one before measuring.
void warmUp() {
    static bool done = false;
    if (done) return;
    done = true;
    if (auto e = race(1)) {
        RaceWatch watch(*e);
        for (int f = 0; f < 600 && watch.result().empty(); ++f) e->frame();
    }
}

void BM_AutopilotRace(benchmark::State& state) {
    const int level = int(state.range(0));
    warmUp();
    double game = 0.0, wall = 0.0, physicsWall = 0.0;
    std::uint64_t frames = 0, steps = 0;
    std::vector<Step> record;
    record.reserve(60 * 300);
    for (auto _ : state) {
        auto e = race(level);
        if (!e) {
            state.SkipWithError("the race scene did not load");
            return;
        }
        record.clear();
        e->createObject("benchStepRecorder")->addComponent<StepRecorder>()->steps = &record;
        Autopilot pilot;
        e->beforeFrame = [&pilot](Engine& en) { pilot.frame(en); };
        RaceWatch watch(*e);
        auto t0 = std::chrono::steady_clock::now();
        int f = 0;
        for (; f < kMaxFrames && watch.result().empty(); ++f) {
            e->frame();
            watch.observe();
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += e->time().time;
        frames += std::uint64_t(f);
        steps += record.size();
        if (watch.result() != "LevelComplete") state.SetLabel("not cleared: " + watch.result());

        // The same scene's physics alone: the same steps, with the bike put
        // where the race had it whenever steering or a revival moved it.
        auto p = race(level);
        PhysicsWorld* world = p ? p->physics() : nullptr;
        Rigidbody* body = p ? bikeBody(*p) : nullptr;
        if (world && body) {
            auto t1 = std::chrono::steady_clock::now();
            for (const Step& s : record) {
                if (glm::length(body->position() - s.position) > 0.05f) body->setPosition(s.position);
                body->setVelocity(s.velocity);
                world->step(s.dt);
                world->dispatchContacts();
            }
            physicsWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        }
    }
    state.counters["sim_s_per_wall_s"] = wall > 0.0 ? game / wall : 0.0;
    state.counters["frames_per_wall_s"] = wall > 0.0 ? double(frames) / wall : 0.0;
    state.counters["game_s"] = game / double(state.iterations());
    state.counters["fixed_steps"] = double(steps) / double(state.iterations());
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["game_over_physics"] = physicsWall > 0.0 ? wall / physicsWall : 0.0;
}
BENCHMARK(BM_AutopilotRace)->Arg(1)->Arg(6)->Arg(12)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace dl
