/*
 * Drives the pause, statistics, game over, level complete and revival screens by tapping their
 * buttons by path in a running race. A test brings the race to the state it needs, by touch or by
 * calling the race manager directly, then taps and reads back the game mode, the active panels,
 * the scene or the preferences. Where a tap loads a scene, one frame runs before the result is
 * read.
 */
#include <gtest/gtest.h>

#include "engine/core/Preferences.h"
#include "engine/core/SharedState.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceFixture.h"
#include "race/endlessmodeGraphics.h"

namespace dl {
namespace {

using test::Race;

// Every button of the race screens is bound to an operation that exists.
TEST(RaceScreens, EveryButtonCallsARaceOperation) {
    Race race({.level = 1});
    race.frames(1);
    // The walk keeps its own stack, starting at the root of the screens and pushing the children
    // of whatever it takes off, so buttons nested at any depth are reached.
    std::vector<GameObject*> todo = {race.find("graphics")};
    int buttons = 0;
    while (!todo.empty()) {
        GameObject* o = todo.back();
        todo.pop_back();
        for (GameObject* c : o->children()) todo.push_back(c);
        if (auto* b = o->getComponent<Button>()) {
            ++buttons;
            EXPECT_TRUE(b->onClick.valid()) << o->path();
        }
    }
    // A lower bound, so that the loop cannot pass by finding few buttons or none.
    EXPECT_GE(buttons, 15);
}

TEST(RaceScreens, PauseAndResumeByTouch) {
    Race race({.level = 2});
    race.startRacing();
    ASSERT_TRUE(race.tap("graphics/gamePlay/pauseButton"));
    EXPECT_EQ(race.gameMode(), "Pause");
    EXPECT_TRUE(race.active("graphics/pausePanel"));
    ASSERT_TRUE(race.tap("graphics/pausePanel/frame/resume"));
    EXPECT_EQ(race.gameMode(), "Idle");
    EXPECT_FALSE(race.active("graphics/pausePanel"));
    // Resuming has to restore the clock as well as hide the panel, or the race would stay slowed
    // or stopped.
    EXPECT_FLOAT_EQ(race.engine().time().timeScale, 1.0f);
}

TEST(RaceScreens, StatisticsCanBeClosed) {
    Race race({.level = 2});
    race.startRacing();
    ASSERT_TRUE(race.tap("graphics/gamePlay/pauseButton"));
    ASSERT_TRUE(race.tap("graphics/statsPanel/frame/close"));
    // Closing the statistics leads back to the pause panel, not into the race.
    EXPECT_FALSE(race.active("graphics/statsPanel"));
    EXPECT_TRUE(race.active("graphics/pausePanel"));
}

TEST(RaceScreens, RestartFromTheGameOverScreen) {
    Race race({.level = 3});
    race.startRacing();
    race.manager().gameOverFtn();
    // Counted after the game over, so the difference below is the load made by the restart button.
    const auto loads = race.engine().scenes().loadCount();
    ASSERT_TRUE(race.tap("graphics/gameOverPanel/frame/restart"));
    race.frames(1);
    EXPECT_EQ(race.engine().scenes().loadCount(), loads + 1);
    EXPECT_EQ(race.gameMode(), "Idle");
    EXPECT_TRUE(race.active("graphics/gamePlay"));
}

TEST(RaceScreens, NextLevelFromTheLevelCompleteScreen) {
    Race race({.level = 3});
    race.startRacing();
    race.manager().levelCompleteFtn();
    ASSERT_TRUE(race.tap("graphics/levelCompletePanel/frame/levelclearButtons/next"));
    race.frames(1);
    // Completing level 3 and going on stores 4 as the level, before the selection scene is
    // checked.
    EXPECT_EQ(race.prefs().getInt(key::levels), 4);
    EXPECT_EQ(race.engine().scenes().activeSceneName(), "bikeSelectLevel 2");
}

TEST(RaceScreens, RevivalRefusalEndsTheRace) {
    Race race({.level = 3});
    race.startRacing();
    race.shared().get<EndlessmodeGraphicsShared>().gameMode = "Revival";
    race.manager().revivePlayer();
    ASSERT_TRUE(race.active("revivalOffer"));
    ASSERT_TRUE(race.tap("revivalOffer/decline"));
    EXPECT_EQ(race.gameMode(), "GameOver");
    EXPECT_TRUE(race.active("graphics/gameOverPanel"));
}

} // namespace
} // namespace dl
