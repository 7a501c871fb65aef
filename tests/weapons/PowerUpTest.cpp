// The in-race power-ups: the shield button, the purchase panels that freeze
// the race, and the boost paid through the rewarded break.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/services/Services.h"
#include "engine/core/SharedState.h"
#include "engine/ui/Text.h"
#include "platform/desktop/DesktopAdvertising.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceFixture.h"
#include "weapons/weaponAI.h"

namespace dl {
namespace {

using test::Race;

// The bike must already carry a weaponAI, as the result of the lookup is dereferenced unchecked.
weaponAI& weapons(Race& race) { return *race.bike().getComponent<weaponAI>(); }

// Brings a race into its running state and gives the components two frames to act on the new
// position. It returns the same race it was given.
Race& racing(Race& race) {
    race.startRacing();
    race.moveBikeTo(-880.0f);
    race.frames(2);
    return race;
}

TEST(PowerUps, WithNoShieldsTheButtonFreezesTheRaceBehindTheShieldPanel) {
    Race race({.level = 1, .cash = 1234});
    racing(race);
    // An empty stock is what turns the button from using a shield into offering one for sale.
    race.prefs().setInt(key::shields, 0);
    weaponAI& w = weapons(race);
    w.shieldBtnClicked();
    EXPECT_TRUE(race.shared().get<WeaponAIShared>().shieldBundleOpened);
    EXPECT_TRUE(race.active("purchasePanels/shieldPanel"));
    EXPECT_TRUE(race.active("purchasePanels/cashBg"));
    // The panel shows the player's cash, the 1234 the race was created with.
    EXPECT_EQ(w.totalCoinsText->text, "1234");
    EXPECT_EQ(race.engine().time().timeScale, 0.0f);
    // Frozen: game time and the bike stand still.
    const double t = race.engine().time().time;
    // The engine goes on running frames while the panel is open; only the game clock is stopped.
    // At scale 0 each frame adds nothing, so the two times can be compared for exact equality.
    race.frames(30);
    EXPECT_EQ(race.engine().time().time, t);
    EXPECT_EQ(race.gameMode(), "Idle") << "a panel is not a pause";

    w.closeBundle();
    EXPECT_FALSE(race.shared().get<WeaponAIShared>().anyBundleOpened());
    EXPECT_FALSE(race.active("purchasePanels/shieldPanel"));
    EXPECT_FALSE(race.active("purchasePanels/cashBg"));
    EXPECT_EQ(race.engine().time().timeScale, 1.0f);
    race.frames(2);
    // A scale of 1 alone would not prove that the race goes on, so two frames are run to see the
    // clock move again.
    EXPECT_GT(race.engine().time().time, t);
}

TEST(PowerUps, TheShieldButtonSpendsAShieldOnlyWhenNoneIsUp) {
    Race race({.level = 1});
    racing(race);
    auto& bike = race.shared().get<HeavyBikeTurnsShared>();
    race.prefs().setInt(key::shields, 2);
    // With a shield already up the press must be ignored: the stock stays at 2 and no new shield
    // is requested. Once it is down, the same press takes one, leaving 1.
    bike.shieldOn = true;
    weapons(race).shieldBtnClicked();
    EXPECT_EQ(race.prefs().getInt(key::shields), 2);
    EXPECT_FALSE(bike.activateShield);
    bike.shieldOn = false;
    weapons(race).shieldBtnClicked();
    EXPECT_EQ(race.prefs().getInt(key::shields), 1);
    EXPECT_EQ(race.prefs().getInt(key::shieldUsed), 1);
    // No frame runs after the press, so the shield may still be only requested; either flag is
    // accepted.
    EXPECT_TRUE(bike.activateShield || bike.shieldOn);
    EXPECT_EQ(race.engine().time().timeScale, 1.0f);
}

// Follows one boost from the press to the payment. The stock of 3 must hold through the whole
// break and drop to 2 only after it, and a second press on the way must change nothing.
TEST(PowerUps, TheBoostIsPaidOnlyWhenTheRewardedBreakHasRunItsLength) {
    Race race({.level = 1});
    racing(race);
    race.prefs().setInt(key::boosts, 3);
    auto* ad = dynamic_cast<DesktopAdvertising*>(race.engine().services().advertising.get());
    ASSERT_NE(ad, nullptr);
    weapons(race).BoostClick();
    ASSERT_TRUE(ad->rewardedVideoRunning());
    EXPECT_EQ(race.engine().time().timeScale, 0.0f) << "the race stands still behind the break";
    // A second request during the break is neither shown nor paid.
    weapons(race).BoostClick();
    const int breakFrames = int(DesktopAdvertising::kBreakSeconds * 60.0f);
    // Stops two frames before the end of the break, counted at 60 frames a second, to catch a
    // payment made too early.
    race.frames(breakFrames - 2);
    EXPECT_TRUE(ad->rewardedVideoRunning());
    EXPECT_EQ(race.prefs().getInt(key::boosts), 3) << "nothing is paid before the end";
    EXPECT_EQ(race.engine().time().timeScale, 0.0f);
    auto* countdown = ad->breakCard()->findChild("countdown")->getComponent<Text>();
    // About two sixtieths of a second remain here, so the countdown rounds up: it still shows 1
    // and does not reach 0 while the break is running.
    EXPECT_EQ(countdown->text, "Your reward in 1");
    race.frames(4);
    EXPECT_FALSE(ad->rewardedVideoRunning());
    EXPECT_EQ(race.prefs().getInt(key::boosts), 2);
    EXPECT_EQ(race.prefs().getInt(key::boostTimerUsed), 1);
    EXPECT_EQ(race.engine().time().timeScale, 1.0f);
    EXPECT_TRUE(race.shared().get<HeavyBikeTurnsShared>().boostbool);
    // One more second of play gives a payment queued by the second press time to appear. The stock
    // would then fall to 1.
    race.frames(60);
    EXPECT_EQ(race.prefs().getInt(key::boosts), 2) << "paid once";
}

TEST(PowerUps, TheBoostBarShowsOnlyWhileTheRaceRuns) {
    Race race({.level = 1});
    // These frames run before startRacing, so the bar and buttons must be hidden while the scene
    // is loaded but the race has not begun.
    race.frames(2);
    EXPECT_FALSE(race.active("weaponHud/boostBG"));
    EXPECT_FALSE(race.active("weaponHud/weaponButtons"));
    racing(race);
    EXPECT_TRUE(race.active("weaponHud/boostBG"));
    EXPECT_TRUE(race.active("weaponHud/weaponButtons"));
    // Death is set directly on the rider, without a crash, and a single frame is enough for the
    // display to follow it.
    race.rider().isdead = true;
    race.frames(1);
    EXPECT_FALSE(race.active("weaponHud/boostBG"));
    EXPECT_FALSE(race.active("weaponHud/weaponButtons"));
}

} // namespace
} // namespace dl
