// The race's sim scripts in tests/scenarios, played through the headless
// runner exactly as `dustline --headless --script` plays them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

// endScene is compared with the scene named in the report, so a script whose steps all succeed but
// which finishes in another scene still fails.
struct Scenario {
    const char* file;
    int level;
    const char* endScene;
};

TEST(RaceScenario, ScriptsPassHeadless) {
    const Scenario scenarios[] = {{"race_pause_and_restart.json", 4, "desert"},
                                    {"race_game_over_and_menu.json", 9, "bikeSelectLevel 2"},
                                    {"race_rebound_pause.json", 2, "desert"}};
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.file);
        // A new folder for each script keeps the profile and report of one run away from the next.
        test::TempDir dir;
        RunOptions o;
        o.level = s.level;
        o.script = std::string(DUSTLINE_SOURCE_DIR) + "/tests/scenarios/" + s.file;
        o.profileDir = (dir / "profile").string();
        o.report = (dir / "report.json").string();
        o.maxSeconds = 30.0;
        EXPECT_EQ(runHeadless(o), 0);
        std::ifstream in(o.report);
        auto report = nlohmann::json::parse(in, nullptr, false);
        // With exceptions turned off, a missing or broken report parses to a discarded value,
        // which is not an object. The test stops here before the lookups below index into it.
        ASSERT_TRUE(report.is_object());
        EXPECT_TRUE(report["failures"].empty()) << report["failures"].dump(1);
        EXPECT_EQ(report["scene"], s.endScene);
    }
}

TEST(RaceScenario, GameOverStoresTheWalletPlusTheDistanceReward) {
    test::TempDir dir;
    RunOptions o;
    o.level = 9;
    o.script = std::string(DUSTLINE_SOURCE_DIR) + "/tests/scenarios/race_game_over_and_menu.json";
    o.profileDir = (dir / "profile").string();
    o.report = (dir / "report.json").string();
    ASSERT_EQ(runHeadless(o), 0);
    std::ifstream in(o.report);
    auto report = nlohmann::json::parse(in);
    const auto& dump = report["dumps"]["gameOver"]["values"];
    const double z = dump["#Player.position.z"].get<double>();
    // Half of the distance past z = -900 is paid, rounded to a whole number. At z = 100 that is
    // (100 + 900) / 2 = 500, so the stored cash must be 2500 + 500 = 3000.
    const int reward = int(std::nearbyint((z + 900.0) / 2.0));
    EXPECT_EQ(dump["profile.cash"].get<int>(), 2500 + reward);
}

} // namespace
} // namespace dl
