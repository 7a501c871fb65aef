// The autopilot rides whole races through the input layer alone.
#include <gtest/gtest.h>

#include "app/Autopilot.h"
#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"

namespace dl {
namespace {

struct PilotRun {
    int level;
    int bike;
    std::uint64_t seed;
};

class AutopilotRace : public ::testing::TestWithParam<PilotRun> {};

TEST_P(AutopilotRace, ClearsTheLevel) {
    const PilotRun& run = GetParam();
    GameSetup setup;
    setup.memoryProfile = true;
    setup.seed = run.seed;
    std::string err;
    auto e = createGame(setup, err);
    ASSERT_TRUE(e) << err;
    prepareRace(*e, run.level, run.bike);
    ASSERT_EQ(e->scenes().loadSceneNow("desert"), "");
    GameObject* bike = e->findWithTag("Player");
    if (!bike || !bike->root()->getComponentByName("heavyBikeTurns"))
        GTEST_SKIP() << "the race scene's bike is not driven yet";

    Autopilot pilot;
    e->beforeFrame = [&pilot](Engine& en) { pilot.frame(en); };
    RaceWatch watch(*e);
    std::string result;
    // Ten minutes of game at most; a level takes well under two.
    for (int f = 0; f < 60 * 600 && result.empty(); ++f) {
        e->frame();
        watch.observe();
        result = watch.result();
    }
    EXPECT_EQ(result, "LevelComplete") << "level " << run.level << " bike " << run.bike << " seed " << run.seed
                                       << ": " << watch.report().dump();
    EXPECT_GT(pilot.stats().steerFrames, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotRace,
                         ::testing::Values(PilotRun{1, 1, 1}, PilotRun{6, 2, 2}, PilotRun{12, 1, 3}),
                         [](const auto& info) {
                             return "level" + std::to_string(info.param.level) +
                                    (info.param.bike == 2 ? "Cruiser" : "Heavy") + "Seed" + std::to_string(info.param.seed);
                         });

} // namespace
} // namespace dl
