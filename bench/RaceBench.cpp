// Whole headless races: level 12 (mines, 30 hurdle slots, the longest
// randomised grid) with scripted steering: how many seconds of race one core
// simulates per second of wall time; level 16 with and without the world's content.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "engine/core/GameObject.h"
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

// Takes the world's content out of a loaded race scene: traffic, the jeep,
// coins, pickups, gangsters, the helicopter and road missiles.
void removeWorld(Engine& e) {
    // Gathered first: outside a frame a destruction happens at once.
    std::vector<GameObject*> doomed;
    for (const char* root : {"crossTraffic", "jeep", "coins", "magnet", "magnetEffect"})
        if (GameObject* o = e.findPath(root)) doomed.push_back(o);
    const char* const kinds[] = {"startMove", "gangster_hide", "hurdleflew", "heliControls", "MissileFire", "barrierFlew"};
    for (const char* holder : {"hurdles", "pickupAnchors"}) {
        GameObject* h = e.findPath(holder);
        if (!h) continue;
        for (GameObject* set : h->children())
            for (GameObject* member : set->children()) {
                bool world = std::string(holder) == "pickupAnchors";
                for (const char* k : kinds) world = world || member->getComponentByName(k);
                if (world) doomed.push_back(member);
            }
    }
    for (GameObject* o : doomed) e.destroy(o);
    if (GameObject* bike = e.findWithTag("Player"))
        if (Component* finder = bike->root()->getComponentByName("findTarget")) finder->setEnabled(false);
}

// Level 16 (helicopter, its homing missiles, road missiles in the last 2000
// units): the whole race, and with range(0) = 1 the world's content removed,
// so the two rows' us_per_frame give the world components' cost per frame.
void BM_RaceLevel16(benchmark::State& state) {
    const bool world = state.range(0) == 1;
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
        prepareRace(*engine, 16, 1);
        if (auto e = engine->scenes().loadSceneNow("desert"); !e.empty()) {
            state.SkipWithError(e.c_str());
            return;
        }
        if (!world) removeWorld(*engine);
        // The sounds are rendered once a process, on first use: not part of a frame's cost.
        engine->audioClips();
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
    state.counters["us_per_frame"] = 1e6 * wall / double(frames);
    state.counters["race_s"] = simulated / double(state.iterations());
    state.SetLabel(std::string(world ? "world, " : "no world, ") + (result.empty() ? "Timeout" : result));
}
BENCHMARK(BM_RaceLevel16)->ArgName("world")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
} // namespace dl
