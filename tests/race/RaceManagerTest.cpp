/*
 * Drives the race manager and the finish line through whole races and checks the wallet, unlocks,
 * screens and scene loads that result. A typical test builds a Race, calls startRacing, places the
 * bike at a z with a known reward, runs a frame and then calls the ending under test. Money passes
 * from the rider's shared state through the manager into the profile, so tests set the shared
 * scores first and read the profile last. The race state is a shared string that callers of the
 * manager set themselves.
 */
#include <gtest/gtest.h>

#include "app/GameFactory.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/core/SharedState.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceFixture.h"
#include "race/desertTrack.h"
#include "race/endlessmodeGraphics.h"
#include "world/jeepControl.h"
#include "support/TestEngine.h"

namespace dl {

namespace {

using test::Race;
using test::RaceOptions;

// Stands in for the operating system's links and records what the game asks for. The two recorded
// calls return true so the game carries on as if the page or mail had opened; the rest do nothing
// or report failure.
struct RecordingLinks : OsLinks {
    std::vector<std::string> urls;
    std::vector<std::string> mails;
    bool openUrl(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
    bool composeMail(const std::string& to, const std::string& subject, const std::string& body) override {
        mails.push_back(to + "|" + subject + "|" + body);
        return true;
    }
    bool launchApp(const std::string&) override { return false; }
    bool openStorePage(const std::string&) override { return false; }
    void sendToBackground() override {}
    void keepScreenAwake(bool) override {}
};

// The reward is half of z + 900, rounded to the nearest whole number, with exact halves going to
// the even neighbour.
TEST(RaceManager, DistanceRewardRoundsHalvesToEven) {
    struct Case {
        float z;
        int reward;
    };
    // Worked through: -899 gives 0.5 and rounds to 0, -897 gives 1.5 and rounds to 2, -895 gives
    // 2.5 and also rounds to 2. Behind the start the reward is negative, so -1000 gives -50.
    const Case cases[] = {{-900, 0}, {100, 500}, {-899, 0},  {-897, 2},  {-895, 2},   {-893, 4},
                          {-899.5f, 0}, {-898.8f, 1}, {-300, 300}, {750, 825}, {-1000, -50}, {-901, 0}};
    for (const auto& c : cases) EXPECT_EQ(endlessmodeGraphics::distanceReward(c.z), c.reward) << c.z;
}

TEST(RaceManager, StartsIdleWithTheLevelsScreens) {
    for (int level : {1, 7, 12, 13}) {
        SCOPED_TRACE(level);
        Race race({.level = level});
        race.frames(1);
        EXPECT_EQ(race.gameMode(), "Idle");
        EXPECT_FLOAT_EQ(race.engine().time().timeScale, 1.0f);
        EXPECT_FLOAT_EQ(race.engine().time().fixedDeltaTime, 0.02f);
        auto& m = race.manager();
        EXPECT_EQ(m.levelNumber, level);
        // Levels 7 and 12 are the two in this list whose table row has shieldAtStart set.
        EXPECT_EQ(race.active("graphics/gamePlay/shieldBtn"), level == 7 || level == 12);
        EXPECT_TRUE(race.active("graphics/gamePlay"));
        for (const char* hidden : {"pausePanel", "statsPanel", "gameOverPanel", "levelCompletePanel",
                                   "loadingPanel", "warningBox", "rateUsPanel", "feedBackPanel"})
            EXPECT_FALSE(race.active(std::string("graphics/") + hidden)) << hidden;
        EXPECT_FALSE(race.active("revivalOffer"));
        // Other code reaches the manager through this shared reference, so it must point at the
        // one in the loaded scene.
        EXPECT_EQ(race.shared().get<EndlessmodeGraphicsShared>().instance.get(), &m);
    }
}

TEST(RaceManager, GameOverWithNoEarningsStoresWalletPlusDistance) {
    Race race({.level = 3, .cash = 1000});
    race.startRacing();
    race.moveBikeTo(100.0f);
    race.frames(1);
    // As its callers do: they set the race state, then call.
    race.shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::GameOver;
    // The bike is at z = 100, so the reward is (100 + 900) / 2 = 500. It is added to the wallet of
    // 1000 and is also the whole single-level score, since the rider earned nothing.
    race.manager().gameOverFtn();
    EXPECT_EQ(race.gameMode(), "GameOver");
    EXPECT_EQ(race.prefs().getInt(key::cash), 1500);
    EXPECT_EQ(race.prefs().getInt(key::singelLevelScore), 500);
    EXPECT_EQ(race.prefs().getInt(key::leaderBoardScore), 500);
    // Each game over counts as an ended race, and the rating prompt depends on this counter.
    EXPECT_EQ(race.shared().get<EndlessmodeGraphicsShared>().try_count, 1);
    EXPECT_FLOAT_EQ(race.engine().time().timeScale, 0.0f);
    EXPECT_TRUE(race.active("graphics/gameOverPanel"));
    EXPECT_TRUE(race.active("graphics/statsPanel"));
    EXPECT_FALSE(race.active("graphics/gamePlay"));
    EXPECT_FALSE(race.active("graphics/warningBox")); // only level 8 offers the launcher
    auto* text = race.find("graphics/statsPanel/frame/DistanceCash")->getComponent<Text>();
    EXPECT_EQ(text->text, "500");
    // The distance is measured from z = -900, so z = 100 is 1000 units and shows as 1.00 Km.
    EXPECT_EQ(race.find("graphics/statsPanel/frame/distance")->getComponent<Text>()->text, "1.00 Km");
}

// Ways out of the race from the pause and the game-over screens: what the
// profile and the shared state hold afterwards.
TEST(RaceManager, WaysOutFromPauseAndGameOver) {
    struct Case {
        const char* from; // "pause" or "gameOver"
        const char* exit; // restartFtn, menuFtn
        int cash;
        int leaderBoardProfile;
        int leaderBoardShared;
    };
    // Wallet 1000, rider earned 200 on the bike (score 1200), reward 500 at z = 100.
    const Case cases[] = {
        {"pause", "restartFtn", 1700, 0, 0},
        {"pause", "menuFtn", 1700, 0, 0},
        {"gameOver", "restartFtn", 1200, 0, 0},
        {"gameOver", "menuFtn", 1700, 0, 700},
    };
    // From pause, both exits pay the reward on top of the earnings: 1200 + 500 = 1700. From game
    // over, the menu keeps 1700, but a restart ends at 1200, with the 200 earned on the bike and
    // without the 500. The menu after a game over is also the one exit that hands 700 to the
    // shared leaderboard score.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.exit);
        Race race({.level = 2, .cash = 1000});
        race.startRacing();
        // A value other than 0 makes the reset to 0 visible after the exit.
        race.prefs().setInt(key::helmetUsed, 4);
        // The rider's score is a running copy of the wallet and goes from 1000 to 1200, while the
        // shared score below holds only this race's earnings. Both are set because a pay-out can
        // draw on either.
        race.rider().score += 200;
        race.shared().get<HeavyBikeTurnsShared>().score = 200;
        race.moveBikeTo(100.0f);
        race.frames(1);
        auto& m = race.manager();
        if (std::string(c.from) == "pause") {
            m.Paused();
            ASSERT_EQ(race.gameMode(), "Pause");
            EXPECT_FLOAT_EQ(race.engine().time().timeScale, 0.0f);
            EXPECT_TRUE(race.active("graphics/pausePanel"));
            // Pausing already stores the rider's earnings, but not the distance reward.
            EXPECT_EQ(race.prefs().getInt(key::cash), 1200);
        } else {
            race.shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::GameOver;
            m.gameOverFtn();
        }
        // Taken before the exit so the check below can demand exactly one scene load.
        const std::uint64_t loads = race.engine().scenes().loadCount();
        // The exits are called by name because the table holds them as text. The assertion stops
        // the case if the call is not accepted.
        ASSERT_TRUE(m.call(c.exit));
        EXPECT_TRUE(race.active("graphics/loadingPanel"));
        EXPECT_FLOAT_EQ(race.engine().time().timeScale, 1.0f);
        EXPECT_EQ(race.prefs().getInt(key::cash), c.cash);
        EXPECT_EQ(race.prefs().getInt(key::leaderBoardScore), c.leaderBoardProfile);
        // The earnings of 200 plus the reward of 500, the same for all four ways out.
        EXPECT_EQ(race.prefs().getInt(key::singelLevelScore), 700);
        EXPECT_EQ(race.prefs().getInt(key::helmetUsed), 0);
        EXPECT_NEAR(race.prefs().getFloat(key::totalDistaneCovered), 1000.0f, 1e-3f);
        EXPECT_EQ(race.shared().get<EndlessmodeGraphicsShared>().leaderBoardScore, c.leaderBoardShared);
        EXPECT_EQ(race.shared().get<EndlessmodeGraphicsShared>().reviveCounter, 0);
        const bool menu = std::string(c.exit) == "menuFtn";
        // The menu exit sets backToMode alone; nextLevelFtn sets backFromLevel as well, so the
        // pair tells the garage scene which way the player came.
        EXPECT_EQ(race.shared().get<BikeSelectionShared>().backToMode, menu);
        EXPECT_FALSE(race.shared().get<BikeSelectionShared>().backFromLevel);
        EXPECT_EQ(race.prefs().getInt(key::levels), 2);
        // Restart rides again; the menu button leads to the garage's level list.
        race.frames(2);
        EXPECT_EQ(race.engine().scenes().loadCount(), loads + 1);
        EXPECT_EQ(race.engine().scenes().activeSceneName(), menu ? "bikeSelectLevel 2" : "desert");
        if (!menu) EXPECT_EQ(race.gameMode(), "Idle");
    }
}

// Meets the conditions for pausing one at a time and tries Paused at each stage. A refused call
// must leave the state at Idle.
TEST(RaceManager, PauseIsRefusedUntilTheRiderHasControl) {
    Race race({.level = 1});
    race.frames(2);
    auto& m = race.manager();
    m.Paused(); // before the race started
    EXPECT_EQ(race.gameMode(), "Idle");
    race.shared().get<HandleArrowShared>().start = true;
    race.frames(1);
    m.Paused(); // still in the opening fly-by
    EXPECT_EQ(race.gameMode(), "Idle");
    race.shared().get<TiltControlShared>().startTiltAfterCam = true;
    race.shared().get<WeaponAIShared>().ammoBundleOpened = true;
    m.Paused(); // an offer is open
    EXPECT_EQ(race.gameMode(), "Idle");
    race.shared().get<WeaponAIShared>().ammoBundleOpened = false;
    race.rider().isdead = true;
    race.frames(1);
    m.Paused();
    EXPECT_EQ(race.gameMode(), "Idle");
    // Clears the last obstacle, so the key presses that follow start from a state in which pausing
    // is allowed.
    race.rider().isdead = false;
    race.frames(1);

    // The back key pauses and resumes.
    race.tapKey(Key::Escape);
    EXPECT_EQ(race.gameMode(), "Pause");
    // tapKey has already released the key, so this is a fresh press. It also shows that input is
    // still handled while the game time stands still.
    race.tapKey(Key::Escape);
    EXPECT_EQ(race.gameMode(), "Idle");
    EXPECT_FALSE(race.active("graphics/pausePanel"));
    // The desktop pause key acts as the back key.
    race.tapKey(Key::P);
    EXPECT_EQ(race.gameMode(), "Pause");
    race.tapKey(Key::P);
    EXPECT_EQ(race.gameMode(), "Idle");

    m.Paused();
    // Resuming has to undo what pausing did: restore the time scale from 0 to 1 and close the
    // stats panel.
    m.resumeFtn();
    EXPECT_EQ(race.gameMode(), "Idle");
    EXPECT_FLOAT_EQ(race.engine().time().timeScale, 1.0f);
    EXPECT_FALSE(race.active("graphics/statsPanel"));
}

TEST(RaceManager, CompletingLevelOneUnlocksOnlyLevelTwo) {
    Race race({.level = 1, .cash = 1000});
    race.startRacing();
    // Sets the race's earnings but not the rider's wallet copy. The pay-out is 1000 + 40 + 300 =
    // 1340, of which 340 is the score for this level.
    race.shared().get<HeavyBikeTurnsShared>().score = 40;
    race.moveBikeTo(-300.0f); // reward 300
    race.frames(1);
    race.manager().levelCompleteFtn();
    EXPECT_EQ(race.prefs().getString(key::level2Unlocked), "true");
    // Checks that the keys are absent, since a locked level has no entry at all rather than one
    // holding false.
    for (int n = 3; n <= 16; ++n) EXPECT_FALSE(race.prefs().hasKey(levelUnlockedKey(n))) << n;
    EXPECT_EQ(race.prefs().getInt(key::cash), 1340);
    EXPECT_EQ(race.prefs().getInt(key::singelLevelScore), 340);
    EXPECT_TRUE(race.active("graphics/levelCompletePanel"));
    EXPECT_TRUE(race.active("graphics/levelCompletePanel/frame/levelclearButtons"));
    EXPECT_FALSE(race.active("graphics/levelCompletePanel/frame/comingSoonButton"));
    // Completion leaves the game running, unlike a game over, which sets the time scale to 0.
    EXPECT_FLOAT_EQ(race.engine().time().timeScale, 1.0f);
    // The pay-out is made once.
    race.manager().levelCompleteFtn();
    EXPECT_EQ(race.prefs().getInt(key::cash), 1340);

    // Stores the next level's number but does not load the race: the scene that follows is the
    // garage, with its level list open.
    race.manager().nextLevelFtn();
    EXPECT_EQ(race.prefs().getInt(key::levels), 2);
    EXPECT_EQ(race.shared().get<EndlessmodeGraphicsShared>().leaderBoardScore, 340);
    EXPECT_TRUE(race.shared().get<BikeSelectionShared>().backFromLevel);
    EXPECT_TRUE(race.shared().get<BikeSelectionShared>().backToMode);
    race.frames(2);
    // The next level is chosen from the level list, which opens on it.
    EXPECT_EQ(race.engine().scenes().activeSceneName(), "bikeSelectLevel 2");
    EXPECT_TRUE(race.active("levelselection"));
    EXPECT_EQ(race.prefs().getInt(key::levels), 2);
}

TEST(RaceManager, CompletingLevelSixteenShowsComingSoonAndStaysThere) {
    Race race({.level = 16});
    race.startRacing();
    race.manager().levelCompleteFtn();
    // Level 2's key is written on completing level 16 too, so it does not show that level 1 was
    // the one just finished.
    EXPECT_EQ(race.prefs().getString(key::level2Unlocked), "true");
    // Sixteen is the last level, so completing it must not create a key for a seventeenth, and
    // nextLevelFtn must leave the stored number at 16.
    EXPECT_FALSE(race.prefs().hasKey("level17Unlocked"));
    EXPECT_FALSE(race.active("graphics/levelCompletePanel/frame/levelclearButtons"));
    EXPECT_TRUE(race.active("graphics/levelCompletePanel/frame/comingSoonButton"));
    race.manager().nextLevelFtn();
    EXPECT_EQ(race.prefs().getInt(key::levels), 16);
}

// Level 15 is the last one with a successor, so this is the upper edge of the normal unlock step.
TEST(RaceManager, MiddleLevelUnlocksTheNext) {
    Race race({.level = 15});
    race.startRacing();
    race.manager().levelCompleteFtn();
    EXPECT_EQ(race.prefs().getString("level16Unlocked"), "true");
    race.manager().nextLevelFtn();
    EXPECT_EQ(race.prefs().getInt(key::levels), 16);
}

TEST(RaceManager, RatingPromptAfterMoreThanFiveRaces) {
    Race race({.level = 4, .cash = 100});
    // The test keeps its own shared pointer so it can read the recorded calls after the game has
    // been given the object.
    auto links = std::make_shared<RecordingLinks>();
    race.engine().services().links = links;
    race.engine().services().settings["storePageUrl"] = "https://example.com/dustline";
    race.startRacing();
    race.shared().get<EndlessmodeGraphicsShared>().try_count = 5; // five races ended already
    auto& m = race.manager();
    // This completion raises the count from 5 to 6, which is more than five, so the prompt opens
    // in place of the completion screen. The pay-out and the unlock wait until the prompt has been
    // answered, and the counter starts again at 0.
    m.levelCompleteFtn();
    EXPECT_TRUE(race.active("graphics/rateUsPanel"));
    EXPECT_FALSE(race.active("graphics/levelCompletePanel"));
    EXPECT_EQ(race.shared().get<EndlessmodeGraphicsShared>().try_count, 0);
    EXPECT_EQ(race.prefs().getInt(key::cash), 100); // nothing paid yet
    EXPECT_FALSE(race.prefs().hasKey(key::level2Unlocked));

    m.yesRate();
    EXPECT_EQ(race.prefs().getString(key::hasRated), "true");
    EXPECT_EQ(links->urls, std::vector<std::string>{"https://example.com/dustline"});
    // Back from the store after three seconds of real time, even with the race frozen.
    race.engine().time().timeScale = 0.0f;
    // At 60 frames a second, 170 frames are about 2.83 seconds, just short of the three. The 15
    // after them bring the total to about 3.08, which is past it.
    race.frames(170);
    EXPECT_FALSE(race.active("graphics/levelCompletePanel"));
    race.frames(15);
    EXPECT_TRUE(race.active("graphics/levelCompletePanel"));
    EXPECT_FALSE(race.active("graphics/rateUsPanel"));
    const int paid = race.prefs().getInt(key::cash);
    EXPECT_EQ(paid, 100 + m.totalCoins);
    // Runs on for half a second to catch a second pay-out from the same delayed return.
    race.frames(30);
    EXPECT_EQ(race.prefs().getInt(key::cash), paid);
    // The completion that follows the prompt is the same race, so it must not be counted again.
    EXPECT_EQ(race.shared().get<EndlessmodeGraphicsShared>().try_count, 0);
}

TEST(RaceManager, WithoutAMailAddressFeedbackOpensTheHelpPage) {
    Race race({.level = 4});
    auto links = std::make_shared<RecordingLinks>();
    race.engine().services().links = links;
    // The address is removed from the settings rather than left empty, so this covers the case
    // where the setting does not exist.
    race.engine().services().settings.erase("supportEmail");
    race.engine().services().settings["helpPageUrl"] = "https://dustline.test/help";
    race.startRacing();
    race.manager().EmailUs();
    EXPECT_TRUE(links->mails.empty());
    ASSERT_EQ(links->urls.size(), 1u);
    EXPECT_EQ(links->urls[0], "https://dustline.test/help");
}

TEST(RaceManager, DecliningTheRatingOffersFeedbackThenCompletes) {
    Race race({.level = 4});
    auto links = std::make_shared<RecordingLinks>();
    race.engine().services().links = links;
    race.engine().services().settings["supportEmail"] = "support@example.com";
    race.startRacing();
    // Counts well above the limit must also open the prompt, so the check cannot be for exactly
    // six.
    race.shared().get<EndlessmodeGraphicsShared>().try_count = 9;
    auto& m = race.manager();
    m.levelCompleteFtn();
    m.noRate();
    EXPECT_FALSE(race.active("graphics/rateUsPanel"));
    EXPECT_TRUE(race.active("graphics/feedBackPanel"));
    m.EmailUs();
    // One recorded mail, with the recipient, subject and body joined by bars in the recorder.
    ASSERT_EQ(links->mails.size(), 1u);
    EXPECT_EQ(links->mails[0],
              "support@example.com|FEEDBACK/SUGGESTION|Please Enter your message here\n\n\n\n________________");
    // Closing the feedback panel resumes the postponed completion, so the unlock is written here
    // and not when the prompt was declined.
    m.noFeedbackFtn();
    EXPECT_FALSE(race.active("graphics/feedBackPanel"));
    EXPECT_TRUE(race.active("graphics/levelCompletePanel"));
    EXPECT_EQ(race.prefs().getString(key::level2Unlocked), "true");
}

TEST(RaceManager, PlayersWhoRatedAreNotAskedAgain) {
    Race race({.level = 4});
    // Written before the race starts, as it would be for a player who rated in an earlier session.
    race.prefs().setString(key::hasRated, "true");
    race.startRacing();
    race.shared().get<EndlessmodeGraphicsShared>().try_count = 7;
    race.manager().levelCompleteFtn();
    EXPECT_FALSE(race.active("graphics/rateUsPanel"));
    EXPECT_TRUE(race.active("graphics/levelCompletePanel"));
    // The counter goes on from 7 to 8, since only showing the prompt sets it back to 0.
    EXPECT_EQ(race.shared().get<EndlessmodeGraphicsShared>().try_count, 8);
}

TEST(RaceManager, GameOversCountTowardsTheRatingPrompt) {
    Race race({.level = 4});
    race.startRacing();
    // Five game overs bring the counter to 5 and the completion after them makes it 6, so lost
    // races count just like won ones. Repeated calls within one race each count.
    for (int i = 0; i < 5; ++i) race.manager().gameOverFtn();
    race.manager().levelCompleteFtn();
    EXPECT_TRUE(race.active("graphics/rateUsPanel"));
}

TEST(RaceManager, FirstDeathGiftsHelmetsAndNoHelmetRestarts) {
    Race race({.level = 2});
    race.prefs().setInt(key::helmets, 0);
    race.startRacing();
    auto& m = race.manager();
    // The player has no helmets, so the first death gives two and opens the revival offer instead
    // of ending the run.
    m.revivePlayer();
    EXPECT_EQ(race.prefs().getInt(key::helmets), 2);
    EXPECT_TRUE(race.active("revivalOffer"));
    EXPECT_EQ(race.shared().get<EndlessmodeGraphicsShared>().reviveCounter, 1);

    // Takes the gift away again. With reviveCounter already at 1, the second death gets no new
    // helmets and restarts the level.
    race.prefs().setInt(key::helmets, 0);
    const auto loads = race.engine().scenes().loadCount();
    race.manager().revivePlayer();
    EXPECT_EQ(race.prefs().getInt(key::helmets), 0);
    race.frames(1);
    EXPECT_EQ(race.engine().scenes().loadCount(), loads + 1); // the level restarted at once
}

// The launcher costs 70000. The two wallets lie on either side of the price, and the bike stays
// where the scene put it.
TEST(RaceManager, MissileLauncherOfferAfterLosingLevelEight) {
    for (int cash : {69999, 80000}) {
        SCOPED_TRACE(cash);
        Race race({.level = 8, .cash = cash});
        race.startRacing();
        race.manager().gameOverFtn();
        ASSERT_TRUE(race.active("graphics/warningBox"));
        // Read after the game over, because that call may already have added a distance reward.
        // The branch below follows the actual amount, not the starting cash.
        const int wallet = race.prefs().getInt(key::cash);
        race.manager().BuyMissileLauncher();
        if (wallet < 70000) {
            EXPECT_TRUE(race.active("graphics/warningBox/frame/notEnoughCash"));
            EXPECT_EQ(race.prefs().getInt(key::cash), wallet);
            EXPECT_FALSE(race.prefs().hasKey(key::missilePurchased));
        } else {
            EXPECT_FALSE(race.active("graphics/warningBox"));
            EXPECT_EQ(race.prefs().getInt(key::cash), wallet - 70000);
            EXPECT_EQ(race.prefs().getString(key::missilePurchased), "true");
            // Buying the launcher also selects it, so the player need not visit the shop before
            // the next attempt.
            EXPECT_EQ(race.prefs().getInt(key::pistolSelect), 2);
        }
    }
    // A player who already owns the launcher must not be offered it again after losing the same
    // level.
    Race owned({.level = 8});
    owned.prefs().setString(key::missilePurchased, "true");
    owned.startRacing();
    owned.manager().gameOverFtn();
    EXPECT_FALSE(owned.active("graphics/warningBox"));
}

// The finish check is a component on the root of the player's bike, not on the marker, so each
// race has its own.
desertTrack& finishLine(Race& race) { return *race.bike().getComponent<desertTrack>(); }

TEST(FinishLine, PlainLevelClearsThreeSecondsAfterTheMarker) {
    Race race({.level = 1, .cash = 50});
    race.startRacing();
    EXPECT_FLOAT_EQ(race.find("finishLine")->transform().position().z, -300.0f);
    // The marker is at -300, so -302.5 lies before it and -299 just past it. The two moves bracket
    // the line and show that being near it is not enough.
    race.moveBikeTo(-302.5f);
    race.frames(1);
    EXPECT_FALSE(finishLine(race).finished()); // short of the marker and its trigger
    race.moveBikeTo(-299.0f);
    race.frames(1);
    EXPECT_TRUE(finishLine(race).finished());
    // The flag is set for both kinds of bike, whichever one is being ridden, so neither controller
    // is left with a stale value.
    EXPECT_TRUE(race.shared().get<HeavyBikeTurnControlsShared>().levelClear);
    EXPECT_TRUE(race.shared().get<TurnLevelcontrolsShared>().levelClear);
    // The finish switches to one of three camera views, so the test accepts each of them instead
    // of fixing the seed's choice.
    int view = race.shared().get<PhycamViewsShared>().counter;
    EXPECT_TRUE(view == 15 || view == 19 || view == 20) << view;
    // The waits add up to 3.1 seconds of game time: still Idle at 2.9, complete after 3. Scaled
    // time is used so that slow motion after the line does not upset the margins.
    race.gameSeconds(2.9f);
    EXPECT_EQ(race.gameMode(), "Idle");
    race.gameSeconds(0.2f);
    EXPECT_EQ(race.gameMode(), "LevelComplete");
    EXPECT_TRUE(race.active("graphics/levelCompletePanel"));
}

TEST(FinishLine, GoalLevelsDecideAtTheMarker) {
    struct Case {
        int level;
        int remaining; // jeep health or cars still to hit
        bool cleared;
    };
    // Level 8: -1 takes the jeep out of the scene, which must not count as destroyed.
    const Case cases[] = {{8, 1, false}, {8, 0, true}, {8, -2, true}, {8, -1, false},
                          {13, 1, false}, {13, 0, true}, {14, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " with " + std::to_string(c.remaining));
        Race race({.level = c.level});
        race.startRacing();
        if (c.level == 8) {
            auto* jeep = race.find("jeep")->getComponent<jeepControl>();
            // The finish check keeps its own reference to the jeep. This confirms that it is the
            // jeep whose health the test changes or removes.
            ASSERT_EQ(finishLine(race).jeep.get(), jeep->gameObject());
            if (c.remaining == -1) {
                race.engine().destroy(jeep->gameObject());
                // The frame lets the removal take effect before the bike crosses, so the finish
                // check meets a jeep that no longer exists.
                race.frames(1);
            } else {
                jeep->health = c.remaining;
            }
        } else {
            // The counter runs down to 0, so it holds the cars still to be hit, not those already
            // hit.
            race.shared().get<WeaponAIShared>().noOfCarsHit = c.remaining;
        }
        float finish = race.find("finishLine")->transform().position().z;
        race.moveBikeTo(finish + 2.0f);
        race.frames(1);
        auto& heavy = race.shared().get<HeavyBikeTurnControlsShared>();
        auto& cruiser = race.shared().get<TurnLevelcontrolsShared>();
        EXPECT_EQ(heavy.levelClear, c.cleared);
        EXPECT_EQ(cruiser.levelClear, c.cleared);
        // Exactly one of the two flags must be set after crossing: levelClear when the goal is
        // met, timeover when it is not.
        EXPECT_EQ(heavy.timeover, !c.cleared);
        EXPECT_EQ(cruiser.timeover, !c.cleared);
        if (c.cleared) {
            // A goal level completes between 2.6 and 2.8 seconds after the marker, a little sooner
            // than the three seconds of a plain level.
            race.gameSeconds(2.6f);
            EXPECT_EQ(race.gameMode(), "Idle");
            race.gameSeconds(0.2f);
            EXPECT_EQ(race.gameMode(), "LevelComplete");
        } else if (race.engine().findComponentByTypeName("heavyBikeTurnControls")) {
            // The rider brakes, then ends the race by game over.
            race.gameSeconds(5.0f);
            // The manager was not called directly here. The rider's own controller ended the race,
            // so this part runs only when that component is present.
            EXPECT_EQ(race.gameMode(), "GameOver");
            EXPECT_TRUE(race.active("graphics/gameOverPanel"));
        }
    }
}

TEST(FinishLine, ACrashAfterTheLineLeavesOnlyTheLevelCompleteScreen) {
    // Either order: the crash comes after the line, or the revival screen is
    // already up when the sliding bike crosses it. The cleared level wins.
    for (bool revivalFirst : {false, true}) {
        SCOPED_TRACE(revivalFirst ? "revival screen up first" : "crash after the line");
        Race race({.level = 1});
        race.startRacing();
        // Kept as a reference because the same state is set on either branch, depending on which
        // event comes first.
        auto& race_state = race.shared().get<EndlessmodeGraphicsShared>();
        if (revivalFirst) {
            // The caller sets the state before asking for a revival, as with a game over.
            // Completion must later overwrite this value.
            race_state.gameMode = game_mode::Revival;
            race.manager().revivePlayer();
            ASSERT_TRUE(race.active("revivalOffer"));
        }
        race.moveBikeTo(-299.0f);
        race.frames(1);
        ASSERT_TRUE(race.rider().levelClear);
        if (!revivalFirst) {
            race_state.gameMode = game_mode::Revival;
            race.manager().revivePlayer();
            EXPECT_FALSE(race.active("revivalOffer")) << "no revival past the finish";
        }
        // Just past the three-second delay. By then the completion screen must be the only one
        // open, so a revival offer that was already up has to be closed.
        race.gameSeconds(3.2f);
        EXPECT_EQ(race.gameMode(), "LevelComplete");
        EXPECT_TRUE(race.active("graphics/levelCompletePanel"));
        EXPECT_FALSE(race.active("revivalOffer"));
        EXPECT_FALSE(race.active("graphics/gameOverPanel"));
    }
}

// gameOverFtn opens the screen but does not write gameMode. Code that ends a race must set the
// state itself first, or it stays Idle behind the panel.
TEST(RaceManager, ABareGameOverCallLeavesTheRaceStateToItsCaller) {
    Race race({.level = 2});
    race.startRacing();
    race.manager().gameOverFtn();
    EXPECT_EQ(race.gameMode(), "Idle");
    EXPECT_TRUE(race.active("graphics/gameOverPanel")) << "the screen still opens";
}

TEST(FinishLine, AFinishTriggerEndsTheRaceOnce) {
    Race race({.level = 5});
    race.startRacing();
    // The trigger is called by hand with the marker as the object hit, so the bike need not move
    // and the position check plays no part.
    Collision hit;
    GameObject* marker = race.find("finishLine");
    hit.gameObject = marker;
    finishLine(race).onTriggerEnter(hit);
    EXPECT_TRUE(race.rider().levelClear);
    // Cleared on purpose: if the second trigger ended the race again, the flag would come back.
    race.rider().levelClear = false;
    finishLine(race).onTriggerEnter(hit);
    EXPECT_FALSE(race.rider().levelClear);
}

} // namespace
} // namespace dl

namespace dl {
namespace {

// The pay-out reaches the profile file: a new game on the same folder sees it.
TEST(RaceManager, PayOutAndUnlockAreStoredInTheProfileFile) {
    // Declared outside the inner block so the folder outlives the first game and is still there
    // for the second.
    test::TempDir dir;
    {
        // The race lives only inside this block, so the first game is closed before another one
        // opens the same profile.
        test::Race race({.level = 5, .cash = 250, .profileDir = dir.path().string()});
        race.startRacing();
        race.moveBikeTo(-100.0f); // reward 400
        race.frames(1);
        race.manager().levelCompleteFtn();
    }
    GameSetup setup;
    setup.profileDir = dir.path().string();
    std::string err;
    auto game = createGame(setup, err);
    ASSERT_TRUE(game) << err;
    // The wallet of 250 plus the reward of (-100 + 900) / 2 = 400 makes 650. It is read by a game
    // that never ran the race, so it can only have come from the stored profile.
    EXPECT_EQ(game->prefs().getInt(key::cash), 650);
    EXPECT_EQ(game->prefs().getString("level6Unlocked"), "true");
    EXPECT_EQ(game->prefs().getInt(key::singelLevelScore), 400);
}

} // namespace
} // namespace dl

namespace dl {
namespace {

// The cruiser's rider keeps its own wallet copy; the race manager pays from it.
TEST(RaceManager, CruiserRacesPayFromTheCruiserRider) {
    test::Race race({.level = 3, .bike = 2, .cash = 700});
    race.startRacing();
    auto& m = race.manager();
    ASSERT_NE(m.player.get(), nullptr);
    // Confirms that the manager picked up the cruiser before any money is checked.
    EXPECT_NE(m.player->name().find("Fat"), std::string::npos);
    EXPECT_EQ(m.bikeNo, 0);
    // The cruiser's score starts from the wallet, so adding 50 takes it from 700 to 750.
    race.shared().get<TurnLevelcontrolsShared>().score += 50; // a stunt
    // A large wrong value in the other bike's state: if the manager read the wrong rider, the
    // result would be far from 950.
    race.shared().get<HeavyBikeTurnControlsShared>().score = 99999; // a stale heavy-bike copy
    race.moveBikeTo(-500.0f); // reward 200
    race.frames(1);
    m.gameOverFtn();
    EXPECT_EQ(race.prefs().getInt(key::cash), 700 + 50 + 200);
    // The rider's own cash copy is brought up to the stored wallet as well, so the two agree after
    // the pay-out.
    EXPECT_EQ(race.shared().get<TurnLevelcontrolsShared>().cash, 950);
}

} // namespace
} // namespace dl
