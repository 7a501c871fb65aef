// `dustline --headless --autopilot` with neither a scene nor a level plays the
// game as a player meets it, from the consent screen back to the level list.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

TEST(FrontLoop, TheAutopilotRidesFromTheConsentScreenBackToTheLevelList) {
    test::TempDir dir;
    RunOptions o;
    o.autopilot = true;
    o.profileDir = (dir / "profile").string();
    o.report = (dir / "report.json").string();
    o.maxSeconds = 300.0;
    ASSERT_EQ(runHeadless(o), 0);
    std::ifstream in(o.report);
    auto report = nlohmann::json::parse(in);
    const std::vector<std::string> expected{"consent", "splash", "mainMenu3", "bikeSelectLevel 2", "desert",
                                            "bikeSelectLevel 2"};
    EXPECT_EQ(report["scenes"].get<std::vector<std::string>>(), expected);
    EXPECT_TRUE(report["result"] == "LevelComplete" || report["result"] == "GameOver") << report["result"];
}

} // namespace
} // namespace dl
