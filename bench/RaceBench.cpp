// A whole headless race of level 12 (mines, 30 hurdle slots, the longest
// randomised grid) with scripted steering: how many seconds of race one core
// simulates per second of wall time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"

namespace dl {
namespace {

constexpr double kRaceCap = 240.0; // game seconds; a race that stalls still ends

// Weaves across the road: two seconds left, a pause, two seconds right.
void steer(Engine& e) {
    const double t = e.time().unscaledTime;
    const int phase = int(t / 2.5) % 4;
    e.input().setHoldButton("LeftButton", phase == 1);
    e.input().setHoldButton("RightButton", phase == 3);
}

void BM_RaceLevel12(benchmark::State& state) {
    double simulated = 0.0, wall = 0.0;
    std::uint64_t frames = 0, seed = 1;
    std::string result;
    for (auto _ : state) {
        GameSetup setup;
        setup.memoryProfile = true;
        setup.seed = seed++;
        std::string err;
        auto engine = createGame(setup, err);
        if (!engine) {
            state.SkipWithError(err.c_str());
            return;
        }
        prepareRace(*engine, 12, 1);
        if (auto e = engine->scenes().loadSceneNow("desert"); !e.empty()) {
            state.SkipWithError(e.c_str());
            return;
        }
        engine->beforeFrame = steer;
        RaceWatch watch(*engine);
        auto start = std::chrono::steady_clock::now();
        while (engine->time().unscaledTime < kRaceCap) {
            engine->frame();
            if (!(result = watch.result()).empty()) break;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += engine->time().unscaledTime;
        frames += engine->time().frameCount;
    }
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["race_s"] = simulated / double(state.iterations());
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.SetLabel(result.empty() ? "Timeout" : result);
}
BENCHMARK(BM_RaceLevel12)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
} // namespace dl
