// Clip sampling cost: a race's worth of animated riders (40 riders, 20 parts
// each), one clip playing or two cross-fading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Engine.h"

namespace dl {
namespace {

constexpr int kRiders = 40;

// Parent index and name of each of the 20 parts of a rider skeleton.
struct Part {
    int parent;
    const char* name;
};
const Part kSkeleton[] = {
    {-1, "Bip01"},         {0, "Pelvis"},     {1, "Spine"},       {2, "Spine1"},     {3, "Neck"},
    {4, "Head"},           {3, "L Clavicle"}, {6, "L UpperArm"},  {7, "L Forearm"},  {8, "L Hand"},
    {3, "R Clavicle"},     {10, "R UpperArm"}, {11, "R Forearm"}, {12, "R Hand"},    {1, "L Thigh"},
    {14, "L Calf"},        {15, "L Foot"},    {1, "R Thigh"},     {17, "R Calf"},    {18, "R Foot"},
};
constexpr int kParts = int(sizeof(kSkeleton) / sizeof(kSkeleton[0]));

std::string partPath(int i) {
    std::string p = kSkeleton[i].name;
    for (int q = kSkeleton[i].parent; q >= 0; q = kSkeleton[q].parent) {
        std::string parent = kSkeleton[q].name;
        p = parent + "/" + p;
    }
    return p;
}

// A one-second looping clip: nine smooth rotation keys on every part, positions on the top two.
std::string riderClip(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> angle(-40.0f, 40.0f);
    std::string s = R"({"length": 1, "wrapMode": "Loop", "interpolation": "smooth", "tracks": [)";
    for (int i = 0; i < kParts; ++i) {
        if (i) s += ",";
        s += R"({"path": ")";
        s += partPath(i);
        s += R"(", "keys": [)";
        for (int k = 0; k <= 8; ++k) {
            if (k) s += ",";
            s += R"({"time": )" + std::to_string(k / 8.0) + R"(, "rotation": [)";
            s += std::to_string(angle(rng)) + "," + std::to_string(angle(rng)) + "," + std::to_string(angle(rng)) + "]";
            if (i < 2) s += R"(, "position": [0, )" + std::to_string(angle(rng) / 400.0f) + ", 0]";
            s += "}";
        }
        s += "]}";
    }
    s += R"(], "events": [{"time": 0.5, "operation": "footstep"}]})";
    return s;
}

struct Race {
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    std::vector<Animation*> riders;

    Race() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("dustline-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "clips");
        std::ofstream(dir / "clips/race.json") << riderClip(1);
        std::ofstream(dir / "clips/boost.json") << riderClip(2);
        EngineConfig cfg;
        cfg.assetsDir = dir.string();
        engine = std::make_unique<Engine>(cfg, std::make_unique<FixedClock>());
        // No fixed steps: this measures the update path alone.
        engine->time().fixedDeltaTime = 1e9f;
        for (int r = 0; r < kRiders; ++r) {
            GameObject* root = engine->createObject("rider" + std::to_string(r));
            std::vector<GameObject*> parts;
            for (int i = 0; i < kParts; ++i)
                parts.push_back(engine->createObject(kSkeleton[i].name,
                                                     kSkeleton[i].parent < 0 ? root : parts[kSkeleton[i].parent]));
            auto* a = root->addComponent<Animation>();
            a->clips = {"race", "boost"};
            riders.push_back(a);
        }
    }
    ~Race() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_AnimateRiders(benchmark::State& state) {
    Race race;
    for (std::size_t i = 0; i < race.riders.size(); ++i) {
        race.riders[i]->play("race");
        race.riders[i]->setTime("race", float(i) / kRiders);
    }
    race.engine->frame();
    for (auto _ : state) race.engine->frame();
    state.counters["parts"] = double(kRiders * kParts);
}
BENCHMARK(BM_AnimateRiders)->Unit(benchmark::kMicrosecond);

// Every rider mid-way through a fade: two clips sampled and blended per part.
void BM_AnimateRidersCrossFading(benchmark::State& state) {
    Race race;
    for (auto* a : race.riders) {
        a->play("race");
        a->crossFade("boost", 1e6f);
    }
    race.engine->frame();
    for (auto _ : state) race.engine->frame();
    state.counters["parts"] = double(kRiders * kParts);
}
BENCHMARK(BM_AnimateRidersCrossFading)->Unit(benchmark::kMicrosecond);

// The engine frame with the same objects and nothing playing: the floor the two above stand on.
void BM_RidersIdle(benchmark::State& state) {
    Race race;
    race.engine->frame();
    for (auto _ : state) race.engine->frame();
}
BENCHMARK(BM_RidersIdle)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace dl
