// The two rivals at work: a whole headless race of level 12 with both rivals
// fighting the autopilot (simulated seconds per wall second, knock-outs, hits
// taken), and what the rivals cost per frame against the same race with them
// switched off. One core: taskset -c 2 dustline_bench --benchmark_filter=Rivals
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/Autopilot.h"
#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "engine/runtime/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace dl {
namespace {

constexpr int kMaxFrames = 60 * 600;
constexpr int kCostFrames = 60 * 40; // the first 40 s of the race: the rivals ride alongside most of it

std::unique_ptr<Engine> race(std::uint64_t seed, bool rivals) {
    GameSetup setup;
    setup.memoryProfile = true;
    setup.seed = seed;
    std::string err;
    auto e = createGame(setup, err);
    if (!e) return nullptr;
    prepareRace(*e, 12, 1);
    if (!e->scenes().loadSceneNow("desert").empty()) return nullptr;
    if (!rivals)
        for (const char* name : {"opponentFatguy1", "opponentFatguy2"})
            if (GameObject* o = e->findPath(name)) o->setActive(false);
    return e;
}

void BM_RivalsRaceLevel12(benchmark::State& state) {
    double game = 0.0, wall = 0.0;
    int knockouts = 0, hits = 0, revivals = 0, cleared = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        auto e = race(seed++, true);
        if (!e) {
            state.SkipWithError("the race scene did not load");
            return;
        }
        Autopilot pilot;
        e->beforeFrame = [&pilot](Engine& en) { pilot.frame(en); };
        RaceWatch watch(*e);
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < kMaxFrames && watch.result().empty(); ++f) {
            e->frame();
            watch.observe();
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += e->time().time;
        const auto report = watch.report();
        knockouts += report["knockouts"].get<int>();
        hits += watch.hitsTaken();
        revivals += watch.revivals();
        cleared += watch.result() == "LevelComplete";
    }
    const double n = double(state.iterations());
    state.counters["sim_s_per_wall_s"] = wall > 0.0 ? game / wall : 0.0;
    state.counters["knockouts"] = knockouts / n;
    state.counters["hits_taken"] = hits / n;
    state.counters["revivals"] = revivals / n;
    state.counters["cleared"] = cleared / n;
}
BENCHMARK(BM_RivalsRaceLevel12)->Iterations(3)->Unit(benchmark::kMillisecond);

// Wall time per frame of the same stretch of race, with and without the rivals.
void BM_RivalsFrameCost(benchmark::State& state) {
    double with = 0.0, without = 0.0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        for (bool rivals : {true, false}) {
            auto e = race(seed, rivals);
            if (!e) {
                state.SkipWithError("the race scene did not load");
                return;
            }
            Autopilot pilot;
            e->beforeFrame = [&pilot](Engine& en) { pilot.frame(en); };
            auto t0 = std::chrono::steady_clock::now();
            for (int f = 0; f < kCostFrames; ++f) e->frame();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            (rivals ? with : without) += s;
        }
        ++seed;
    }
    const double frames = double(kCostFrames) * double(state.iterations());
    state.counters["us_per_frame_with"] = with / frames * 1e6;
    state.counters["us_per_frame_without"] = without / frames * 1e6;
    state.counters["rivals_us_per_frame"] = (with - without) / frames * 1e6;
}
BENCHMARK(BM_RivalsFrameCost)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace dl
