// The reward panels as the menu scene lays them out: a tap on a shop
// button buys by its name, the calendar pays day 1, the spin button spins.
#include <gtest/gtest.h>

#include "app/GameFactory.h"
#include "engine/core/Preferences.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "profile/ProfileKeys.h"
#include "support/TestEngine.h"

namespace dl::test {
namespace {

// Drives the main menu's reward panels through a fixture that creates a game on a temporary
// profile, loads the menu scene and lets three frames pass. The tests open and close panels by
// calling component operations by name, then press the buttons with a simulated pointer, so the
// on-screen layout is exercised together with the payout. Results are read back from the
// preferences. The steps of the first test build on each other, because the cash and tickets left
// by one panel are the starting point for the next.
struct Menu {
    // Declared before the engine, so it is destroyed after it and the profile directory outlives
    // the game that uses it.
    TempDir dir;
    std::unique_ptr<Engine> e;
    Menu() {
        GameSetup setup;
        setup.profileDir = dir.path().string();
        std::string err;
        e = createGame(setup, err);
        err = e->scenes().loadSceneNow("mainMenu3");
        EXPECT_EQ(err, "");
        frames(*e, 3);
    }
    Preferences& prefs() { return e->prefs(); }
    bool call(const std::string& path, const std::string& type, const std::string& op) {
        GameObject* o = e->findPath(path);
        Component* c = o ? o->getComponentByName(type) : nullptr;
        return c && c->call(op);
    }
    bool tap(const std::string& path) {
        GameObject* o = e->findPath(path);
        Rect r;
        if (!o || !e->ui().rectOf(o, r)) return false;
        // Aims at the centre and flips y, since the rectangle and the pointer measure height from
        // opposite edges: on a screen 720 high, y 100 and height 40 give 600.
        Vec2 p(r.x + r.w * 0.5f, float(e->screenHeight()) - (r.y + r.h * 0.5f));
        e->beforeFrame = [p](Engine& en) { en.input().setPointer(true, p); };
        frames(*e, 1);
        e->beforeFrame = [p](Engine& en) { en.input().setPointer(false, p); };
        frames(*e, 1);
        // Without this the release would be sent again on each later frame.
        e->beforeFrame = nullptr;
        return true;
    }
};

TEST(MenuRewards, ShopCalendarAndSpinWorkFromTheirButtons) {
    Menu m;
    // The shop takes 500 of these 600, leaving 100; day 1 then adds 1000, which gives the 1100
    // expected below.
    m.prefs().setInt(key::cash, 600);
    int helmets = m.prefs().getInt(key::helmets);
    ASSERT_TRUE(m.call("menu", "MainMenuScript", "storeBundleFtn"));
    ASSERT_TRUE(m.call("menu", "MainMenuScript", "freeItemFtn"));
    frames(*m.e, 2);
    ASSERT_TRUE(m.tap("ui/storeBundlePanel/box/freeItemPanel/itemStore/helmet_coin"));
    EXPECT_EQ(m.prefs().getInt(key::helmets), helmets + 2);
    EXPECT_EQ(m.prefs().getInt(key::cash), 100);
    ASSERT_TRUE(m.call("menu", "MainMenuScript", "cashCloseFtn"));

    ASSERT_TRUE(m.call("menu", "MainMenuScript", "dailyBonusFtn"));
    frames(*m.e, 2);
    int tickets = m.prefs().getInt(key::Tickets);
    ASSERT_TRUE(m.tap("ui/dailyBonusPanel/box/rewardCalendar/day1/get"));
    EXPECT_EQ(m.prefs().getInt(key::Tickets), tickets + 1);
    EXPECT_EQ(m.prefs().getInt(key::cash), 1100);
    ASSERT_TRUE(m.call("menu", "MainMenuScript", "closeDailyPanel"));

    ASSERT_TRUE(m.call("menu", "MainMenuScript", "dailyBonus"));
    frames(*m.e, 2);
    ASSERT_TRUE(m.tap("ui/spinPanel/box/spinButton"));
    // The spin uses up the ticket that day 1 just paid, so the count is back where it was.
    EXPECT_EQ(m.prefs().getInt(key::Tickets), tickets);
    EXPECT_EQ(m.prefs().getInt(key::ticketUsed), 1);
}

// The two calendars share the day keys, so the reward panel shows one; the
// streak sits beside the four-day calendar as the scene's other choice.
TEST(MenuRewards, TheRewardPanelShowsOneCalendarAndTheStreakCanTakeItsPlace) {
    {
        Menu m;
        ASSERT_TRUE(m.call("menu", "MainMenuScript", "dailyBonusFtn"));
        frames(*m.e, 2);
        EXPECT_TRUE(m.e->findPath("ui/dailyBonusPanel/box/rewardCalendar")->activeInHierarchy());
        EXPECT_FALSE(m.e->findPath("ui/dailyBonusPanel/box/fiveDayBonus")->activeInHierarchy());
    }
    Menu m;
    // Swapped before the panel opens, so opening it must respect the choice and not switch the
    // first calendar back on.
    m.e->findPath("ui/dailyBonusPanel/box/rewardCalendar")->setActive(false);
    m.e->findPath("ui/dailyBonusPanel/box/fiveDayBonus")->setActive(true);
    ASSERT_TRUE(m.call("menu", "MainMenuScript", "dailyBonusFtn"));
    frames(*m.e, 2);
    int tickets = m.prefs().getInt(key::Tickets), cash = m.prefs().getInt(key::cash);
    ASSERT_TRUE(m.tap("ui/dailyBonusPanel/box/fiveDayBonus/day1/get"));
    EXPECT_EQ(m.prefs().getInt(key::Tickets), tickets + 1);
    EXPECT_EQ(m.prefs().getInt(key::cash), cash + 1000);
    EXPECT_TRUE(m.e->findPath("ui/dailyBonusPanel/box/fiveDayBonus/day1/done")->activeSelf());
    m.tap("ui/dailyBonusPanel/box/fiveDayBonus/day1/get"); // hidden now; a second tap pays nothing
    EXPECT_EQ(m.prefs().getInt(key::Tickets), tickets + 1);
}

} // namespace
} // namespace dl::test
