// The player's bike and its rider on a flat road: one headless frame with the
// drive, the forward rays, the rider's clips, sounds and strike rays, against
// the same road with the bike parked (its components disabled).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/GameFactory.h"
#include "engine/core/SharedState.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "player/RiderController.h"
#include "player/heavyBikeTurns.h"
#include "profile/RaceSharedState.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

struct Road {
    fs::path dir;
    std::unique_ptr<Engine> engine;
    heavyBikeTurns* bike = nullptr;

    Road(int bikeCount, bool striking) {
        dir = fs::temp_directory_path() / ("dustline-bikebench-" + std::to_string(::getpid()) + "-" + std::to_string(bikeCount));
        const fs::path real = fs::path(DUSTLINE_SOURCE_DIR) / "assets";
        fs::create_directories(dir / "assets/scenes");
        for (const char* sub : {"prefabs", "clips", "sounds", "models", "textures"})
            if (!fs::exists(dir / "assets" / sub)) fs::create_directory_symlink(real / sub, dir / "assets" / sub);
        fs::copy_file(fs::path(DUSTLINE_SOURCE_DIR) / "tests/player/fixtures/desertFixture.json",
                      dir / "assets/scenes/desertFixture.json", fs::copy_options::overwrite_existing);
        std::ofstream(dir / "assets/scenes/build.json") << R"(["desertFixture"])";
        GameSetup setup;
        setup.assetsDir = (dir / "assets").string();
        setup.memoryProfile = true;
        std::string err;
        engine = createGame(setup, err);
        engine->shared().get<BikeSelectionShared>().bikeCount = bikeCount;
        engine->shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Idle;
        engine->scenes().loadSceneNow("desertFixture");
        bike = engine->findWithTag("Player")->getComponent<heavyBikeTurns>();
        for (int i = 0; i < 120; ++i) engine->frame();
        if (striking) engine->shared().get<TiltControlShared>().startTiltAfterCam = true;
    }
    ~Road() {
        engine.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Back to the start line before the road runs out.
    void keepOnRoad() {
        Vec3 p = bike->transform().position();
        if (p.z > 400.0f)
            if (Rigidbody* body = bike->body()) body->setPosition(Vec3(p.x, p.y, -900.0f));
    }
};

void BM_PlayerBikeFrame(benchmark::State& state) {
    Road road(int(state.range(0)), true);
    int n = 0;
    for (auto _ : state) {
        // A punch every second keeps the strike rays in the measurement.
        if (++n % 60 == 0) road.bike->rider()->leftPunchbool = true;
        road.engine->frame();
        if (n % 600 == 0) {
            state.PauseTiming();
            road.keepOnRoad();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PlayerBikeFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_ParkedBikeFrame(benchmark::State& state) {
    Road road(1, false);
    for (const auto& c : road.bike->gameObject()->components()) c->setEnabled(false);
    road.bike->rider()->setEnabled(false);
    for (auto _ : state) road.engine->frame();
}
BENCHMARK(BM_ParkedBikeFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace dl
