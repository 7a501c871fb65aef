// The autopilot rides whole races through the input layer alone.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/Autopilot.h"
#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "engine/core/Preferences.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "player/playerHealthBar.h"
#include "race/LevelCatalogue.h"
#include "profile/ProfileKeys.h"
#include "weapons/weaponAI.h"

namespace dl {
namespace {

struct PilotRun {
    int level;
    int bike;
    std::uint64_t seed;
};

class AutopilotRace : public ::testing::TestWithParam<PilotRun> {};

// The race scene of `level` on a new in-memory profile; null (with the reason
// recorded as a test failure) if it does not load.
std::unique_ptr<Engine> race(int level, int bike, std::uint64_t seed) {
    GameSetup setup;
    setup.memoryProfile = true;
    setup.seed = seed;
    std::string err;
    auto e = createGame(setup, err);
    if (!e) {
        ADD_FAILURE() << err;
        return nullptr;
    }
    prepareRace(*e, level, bike);
    if (std::string why = e->scenes().loadSceneNow("desert"); !why.empty()) {
        ADD_FAILURE() << why;
        return nullptr;
    }
    return e;
}

TEST_P(AutopilotRace, ClearsTheLevel) {
    const PilotRun& run = GetParam();
    auto e = race(run.level, run.bike, run.seed);
    ASSERT_TRUE(e);
    GameObject* bike = e->findWithTag("Player");
    ASSERT_TRUE(bike && bike->root()->getComponentByName("heavyBikeTurns")) << "the race scene has a driven bike";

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
    EXPECT_GT(pilot.stats().steerFrames, 0) << "it steered through the hold buttons";
    EXPECT_GT(pilot.stats().strikes, 0) << "it struck at the rivals beside it";
    // It rode the whole way: the report's distance reaches the level's finish (the jeep's
    // level clears where the jeep goes up).
    if (LevelCatalogue::goal(run.level) != LevelCatalogue::Goal::DestroyJeep) {
        EXPECT_GE(watch.report()["distance"].get<float>(), playerHealthBar::finishZ(run.level) + 900.0f);
    }
    // A goal level clears by its goal.
    if (LevelCatalogue::goal(run.level) != LevelCatalogue::Goal::ReachFinish) {
        EXPECT_GE(watch.report()["carsDestroyed"].get<int>(), std::max(1, LevelCatalogue::carsToHit(run.level)));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotRace,
                         ::testing::Values(PilotRun{1, 1, 1}, PilotRun{6, 2, 2}, PilotRun{12, 1, 3}, PilotRun{8, 1, 1},
                                           PilotRun{13, 2, 2}),
                         [](const auto& info) {
                             return "level" + std::to_string(info.param.level) +
                                    (info.param.bike == 2 ? "Cruiser" : "Heavy") + "Seed" + std::to_string(info.param.seed);
                         });

// Thrown off mid-race, it takes the revival screen's helmet and rides on to the finish.
TEST(AutopilotRevival, UsesAHelmetAfterACrashAndStillClears) {
    auto e = race(3, 1, 4);
    ASSERT_TRUE(e);
    Autopilot pilot;
    e->beforeFrame = [&pilot](Engine& en) { pilot.frame(en); };
    RaceWatch watch(*e);
    bool crashed = false;
    std::string result;
    for (int f = 0; f < 60 * 300 && result.empty(); ++f) {
        if (!crashed && e->time().time > 12.0) {
            Component* rider = e->findComponentByTypeName("heavyBikeTurnControls");
            ASSERT_TRUE(rider);
            rider->call("carCrash");
            crashed = true;
        }
        e->frame();
        watch.observe();
        result = watch.result();
    }
    EXPECT_EQ(result, "LevelComplete") << watch.report().dump();
    // The forced crash is revived with a helmet; the rivals and the traffic may
    // cost another, and each revival must have been paid with one.
    EXPECT_GE(watch.revivals(), 1) << watch.report().dump();
    EXPECT_EQ(pilot.stats().helmetsUsed, watch.revivals());
    EXPECT_EQ(e->prefs().getInt(key::helmetUsed), watch.revivals());
}

// In slow motion the launcher takes longer in frames but not in game time: a
// second press before the launch would start the sequence again and the car
// would drive past. Every press leads to a launch.
TEST(AutopilotHunt, EveryMissilePressLaunchesInSlowMotion) {
    auto e = race(13, 1, 2);
    ASSERT_TRUE(e);
    Autopilot pilot;
    e->beforeFrame = [&pilot](Engine& en) {
        if (en.time().time > 6.0) en.time().timeScale = 0.3f; // a ramp flight's, for good
        pilot.frame(en);
    };
    auto* weapons = e->findWithTag("Player")->root()->getComponent<weaponAI>();
    ASSERT_TRUE(weapons);
    for (int f = 0; f < 60 * 90 && pilot.stats().shots < 6; ++f) e->frame();
    // No more presses; the last launch comes within its 0.83 s of game.
    e->beforeFrame = [](Engine& en) { en.time().timeScale = 0.3f; };
    for (int f = 0; f < 60 * 5; ++f) e->frame();
    ASSERT_GE(pilot.stats().shots, 3) << "it fired in slow motion";
    EXPECT_EQ(weapons->shots, pilot.stats().shots) << "presses that never launched";
}

} // namespace
} // namespace dl
