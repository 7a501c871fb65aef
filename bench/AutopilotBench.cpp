// Whole autopilot races headless: simulated seconds per wall second on one
// core, frames per wall second, peak memory, and the cost of the whole game
// against stepping the same scene's physics alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "app/Autopilot.h"
#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "engine/Engine.h"
#include "engine/PhysicsWorld.h"
#include "engine/SceneManager.h"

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

void BM_AutopilotRace(benchmark::State& state) {
    const int level = int(state.range(0));
    double game = 0.0, wall = 0.0, physicsWall = 0.0;
    std::uint64_t frames = 0, steps = 0;
    for (auto _ : state) {
        auto e = race(level);
        if (!e) {
            state.SkipWithError("the race scene did not load");
            return;
        }
        Autopilot pilot;
        e->beforeFrame = [&pilot](Engine& en) { pilot.frame(en); };
        RaceWatch watch(*e);
        double fixedBefore = e->time().fixedTime;
        auto t0 = std::chrono::steady_clock::now();
        int f = 0;
        for (; f < kMaxFrames && watch.result().empty(); ++f) e->frame();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += e->time().time;
        frames += std::uint64_t(f);
        std::uint64_t n = std::uint64_t((e->time().fixedTime - fixedBefore) / 0.02 + 0.5);
        steps += n;

        // The same scene's physics alone, for as many steps as the race took.
        auto p = race(level);
        if (PhysicsWorld* world = p ? p->physics() : nullptr) {
            auto t1 = std::chrono::steady_clock::now();
            for (std::uint64_t i = 0; i < n; ++i) {
                world->step(0.02f);
                world->dispatchContacts();
            }
            physicsWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        }
    }
    state.counters["sim_s_per_wall_s"] = wall > 0.0 ? game / wall : 0.0;
    state.counters["frames_per_wall_s"] = wall > 0.0 ? double(frames) / wall : 0.0;
    state.counters["game_s"] = game / double(state.iterations());
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["game_over_physics"] = physicsWall > 0.0 ? wall / physicsWall : 0.0;
}
BENCHMARK(BM_AutopilotRace)->Arg(1)->Arg(6)->Arg(12)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace dl
