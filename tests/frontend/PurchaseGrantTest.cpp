// Real-money grants, coin purchases and the rewarded-video hand-off: the
// tables, the signal paid once, and what a grant does to a running race.
#include <gtest/gtest.h>

#include "app/GameFactory.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/core/SharedState.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "frontend/inAppMenu.h"
#include "frontend/searchInapp.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceFixture.h"
#include "platform/desktop/DesktopAdvertising.h"
#include "services/ShowAdSrc.h"
#include "services/rewardedVideo.h"
#include "support/TestEngine.h"

namespace dl::test {
namespace {

// Checks how a requested item turns into stock, for store products, coin purchases and rewarded
// videos. Store and video requests leave the item's name in the preferences; a separate flag then
// says that payment or playback succeeded, and a component sees that flag during a frame, pays and
// clears it. The tests mostly set the flag by hand, which lets them look at the state before and
// after the signal. Coin purchases need no flag and take 500 cash at the press. The race tests
// stage a death or an open offer by writing the shared state directly, then check that the grant
// also puts the race back in motion.
TEST(ProductGrant, NameGivesCategoryAmountAndBundle) {
    struct Case {
        const char* name;
        const char* key; // "" grants nothing
        int amount;
        bool bundle;
    };
    // The word picks the stock and the first number the amount: "buy 6 helmet pack 12" gives the
    // 20 of helmet6, not the 30 of helmet12. Cash counts in thousands, so cash10 is 10000, and it
    // wins over helmet in "cash_helmet5". A missing number, an unlisted word or a number too large
    // for an int grants nothing.
    const Case cases[] = {
        {"cash100", "cash", 100000, true},      {"cash10", "cash", 10000, false},
        {"helmet3", "helmets", 10, false},      {"helmet6", "helmets", 20, true},
        {"helmet12", "helmets", 30, true},      {"helmet2", "helmets", 2, false},
        {"shield3", "shields", 4, false},       {"shield5", "shields", 5, true},
        {"timer6", "timers", 8, false},         {"time7", "timers", 7, true},
        {"boost5", "boosts", 5, false},         {"boost6", "boosts", 6, true},
        {"bullets5", "ammos", 5, false},        {"bullets24", "ammos", 80, true},
        {"missile4", "missile", 10, false},     {"missile10", "missile", 20, true},
        {"missile20", "missile", 30, true},     {"ticket15", "Tickets", 15, false},
        {"ticket20", "Tickets", 20, true},      {"buy 6 helmet pack 12", "helmets", 20, true},
        {"cash_helmet5", "cash", 5000, false},  {"helmet", "", 0, false},
        {"gloves5", "", 0, false},              {"cash99999999999", "", 0, false},
    };
    for (const Case& c : cases) {
        auto g = productGrant(c.name);
        if (!*c.key) {
            EXPECT_FALSE(g) << c.name << " should grant nothing";
            continue;
        }
        // Stops the test here on a missing grant, because the next lines dereference it.
        ASSERT_TRUE(g) << c.name;
        EXPECT_EQ(g->key, c.key) << c.name;
        EXPECT_EQ(g->amount, c.amount) << c.name;
        EXPECT_EQ(g->bundle, c.bundle) << c.name;
    }
}

// A menu without the race: a grantor object "inapp" and a shop.
struct Shop {
    // The raw pointers below refer to components inside this engine, so they must not be used
    // after it is gone.
    std::unique_ptr<Engine> e = makeEngine();
    inAppMenu* grantor;
    rewardedVideo* video;
    searchInapp* shop;
    Shop() {
        GameObject* inapp = e->createObject("inapp");
        grantor = inapp->addComponent<inAppMenu>();
        video = inapp->addComponent<rewardedVideo>();
        shop = e->createObject("shop")->addComponent<searchInapp>();
        frames(*e, 1);
    }
    Preferences& prefs() { return e->prefs(); }
    // Presses a shop button of that name bound to `op` with an integer argument.
    void press(const std::string& buttonName, const char* op, int arg = 0) {
        auto* b = e->createObject(buttonName)->addComponent<Button>();
        b->onClick.target.reset(shop);
        // The operation is looked up by name in the component's type information, so a handler
        // that is renamed there must be renamed in these tests too.
        b->onClick.op = shop->typeInfo()->op(op);
        b->onClick.argInt = arg;
        frames(*e, 1);
        b->click();
    }
};

TEST(PurchaseGrant, SuccessSignalPaysTheRequestedProductOnce) {
    Shop s;
    s.press("helmet6", "ftn");
    EXPECT_EQ(s.prefs().getString(key::currentlyPurchasedItem), "helmet6");
    EXPECT_EQ(s.grantor->Pid, "helmet6");
    frames(*s.e, 3);
    EXPECT_EQ(s.prefs().getInt(key::helmets), 0) << "the desktop payment completes nothing by itself";

    setFlag(s.prefs(), key::givePurchaseReward, true);
    // Three frames instead of one, so a flag that was not cleared would show: 20 helmets would
    // become 40 and then 60.
    frames(*s.e, 3);
    EXPECT_EQ(s.prefs().getInt(key::helmets), 20);
    EXPECT_TRUE(isTrue(s.prefs(), key::bundlePurchase));
    EXPECT_EQ(s.prefs().getString(key::givePurchaseReward), "false");
    EXPECT_EQ(s.prefs().getString(key::currentlyPurchasedItem), "helmet6") << "the name stays";
}

TEST(PurchaseGrant, SecondGrantorFromAReenteredSceneRemovesItself) {
    Shop s;
    // Held through a Ref, which turns null when the object is destroyed; a raw pointer would
    // dangle and could not be tested afterwards.
    Ref<GameObject> copy(s.e->createObject("inapp"));
    copy->addComponent<inAppMenu>();
    frames(*s.e, 2);
    EXPECT_FALSE(copy);
    // The first grantor survives scene loads, which is why a scene that brings its own "inapp"
    // object can end up with two.
    EXPECT_TRUE(s.grantor->gameObject()->keepAcrossLoads());
}

TEST(CoinPurchase, ButtonNameChoosesTheStockAndCosts500) {
    struct Case {
        const char* button;
        const char* key;
    };
    for (Case c : {Case{"boost_coin", "boosts"}, Case{"helmet_coin", "helmets"}, Case{"timer_coin", "timers"},
                   Case{"shield_coin", "shields"}, Case{"bullet_coin", "ammos"}, Case{"missile_coin", "missile"}}) {
        // A new shop for each button, so that stock starts at zero and the 500 cash is not shared
        // between cases.
        Shop s;
        s.prefs().setInt(key::cash, 500);
        s.press(c.button, "purchaseWithCoins", 3);
        EXPECT_EQ(s.prefs().getInt(c.key), 3) << c.button;
        EXPECT_EQ(s.prefs().getInt(key::cash), 0) << c.button << ": exactly 500 buys";
        s.press(c.button, "purchaseWithCoins", 3);
        EXPECT_EQ(s.prefs().getInt(c.key), 3) << c.button << ": nothing left to pay with";
    }
    Shop s;
    // Enough for ten purchases, so the refusal can only come from the button's name.
    s.prefs().setInt(key::cash, 5000);
    s.press("gloves_coin", "purchaseWithCoins", 3);
    EXPECT_EQ(s.prefs().getInt(key::cash), 5000) << "a name outside the table buys nothing";
}

TEST(RewardedVideo, HandOffPaysOnceAndOnlyTheNamedItem) {
    TempDir dir;
    GameSetup setup;
    setup.profileDir = dir.path().string();
    std::string err;
    auto e = createGame(setup, err);
    ASSERT_TRUE(e) << err;
    // The table plays the provider's part by hand; the break comes below.
    auto provider = e->services().advertising;
    // The local copy keeps the provider alive while the slot is empty, so it can be put back for
    // the last part.
    e->services().advertising = nullptr;
    auto* video = e->createObject("inapp")->addComponent<rewardedVideo>();
    frames(*e, 1);
    struct Case {
        const char* item;
        const char* key;
        int amount;
    };
    // Each item feeds a different stock, so a total equals a single payment. The loop leaves 1
    // shield and 3 timers behind, and the checks further down count on both.
    for (Case c : {Case{"timer_video", "timers", 3}, Case{"helmet_video", "helmets", 1},
                   Case{"shield_video", "shields", 1}, Case{"boost_video", "boosts", 1},
                   Case{"bullets_video", "ammos", 3}, Case{"missile_video", "missile", 2}}) {
        video->rewardedVideoFtn(c.item);
        EXPECT_EQ(e->prefs().getString(key::currentlyPurchasedItem), c.item);
        setFlag(e->prefs(), key::GetReward, true);
        frames(*e, 1);
        EXPECT_EQ(e->prefs().getInt(c.key), c.amount) << c.item;
        frames(*e, 5);
        EXPECT_EQ(e->prefs().getInt(c.key), c.amount) << c.item << " paid twice";
    }
    // An unknown item still has to use up the flag. Left set, it would pay for the shield request
    // that follows before its break had run.
    video->rewardedVideoFtn("coins_video");
    setFlag(e->prefs(), key::GetReward, true);
    frames(*e, 1);
    EXPECT_EQ(e->prefs().getString(key::GetReward), "false");
    // The desktop's rewarded break marks the reward due when it has run.
    e->services().advertising = provider;
    video->rewardedVideoFtn("shield_video");
    frames(*e, 30);
    // The 1 is the shield from the table above. The break is still running after 30 frames and has
    // to be over within the next 240.
    EXPECT_EQ(e->prefs().getInt(key::shields), 1) << "nothing before the break ends";
    frames(*e, 60 * 4);
    EXPECT_EQ(e->prefs().getInt(key::shields), 2);
    frames(*e, 60);
    EXPECT_EQ(e->prefs().getInt(key::shields), 2) << "one break pays once";
    // The flag was saved cleared: a restart does not pay again.
    e.reset();
    // The same setup means the same profile directory, and the old game is released first so that
    // two never share it. The 3 timers show that the saved profile was read back and not started
    // afresh.
    e = createGame(setup, err);
    EXPECT_EQ(e->prefs().getString(key::GetReward), "false");
    EXPECT_EQ(e->prefs().getInt(key::timers), 3);
}

// In the race: a helmet grant revives the dead player, a timer grant refills
// the gauge and closes the slow-motion offer; in the menu only stock grows.
TEST(PurchaseGrant, DuringARaceAHelmetRevivesAndATimerClosesTheOffer) {
    Race race;
    race.startRacing();
    auto* grantor = race.engine().createObject("inapp")->addComponent<inAppMenu>();
    race.frames(2);
    auto& bike = race.shared().get<HeavyBikeTurnsShared>();
    auto& mode = race.shared().get<EndlessmodeGraphicsShared>();
    // Taken before the grant, because the revival also moves the bike: it must end up more than 15
    // units further along z.
    float z = race.bike().transform().position().z;
    // The death is staged by hand. Both the flag and the Revival mode are set, and the grant has
    // to undo both.
    bike.isdead = true;
    mode.gameMode = game_mode::Revival;
    race.prefs().setString(key::currentlyPurchasedItem, "helmet3");
    setFlag(race.prefs(), key::givePurchaseReward, true);
    race.frames(1);
    EXPECT_EQ(race.prefs().getInt(key::helmets), 10);
    EXPECT_EQ(race.gameMode(), game_mode::Idle);
    EXPECT_FALSE(bike.isdead);
    EXPECT_GT(race.bike().transform().position().z, z + 15.0f);

    auto& cam = race.shared().get<PhycamViewsShared>();
    // The slow-motion offer panel of the race camera.
    GameObject* offer = race.engine().createObject("timeSlowPanel");
    Component* views = cam.instance.get();
    ASSERT_TRUE(views);
    // Connects the panel through reflection by field name, as a list holding one object.
    views->typeInfo()->field("timeSlowPanel")->setRefs(views, {offer});
    ASSERT_TRUE(offer);
    offer->setActive(true);
    // With scaled time stopped, the grant has to be noticed and the offer closed by code that does
    // not wait for game time.
    race.engine().time().timeScale = 0.0f;
    cam.updatedValue = 0.5f;
    grantor->InappFtn("timer6");
    setFlag(race.prefs(), key::givePurchaseReward, true);
    race.frames(1);
    EXPECT_EQ(race.prefs().getInt(key::timers), 8);
    // timer6 pays 8 timers, and the gauge starts over from that 8 with its used part back at 0
    // instead of 0.5.
    EXPECT_FLOAT_EQ(cam.startedValue, 8.0f);
    EXPECT_FLOAT_EQ(cam.updatedValue, 0.0f);
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_FLOAT_EQ(race.engine().time().timeScale, 1.0f);
}

TEST(AdPlacement, APanelShownThreeTimesAsksForThreeInterstitials) {
    auto e = makeEngine();
    auto* ads = dynamic_cast<DesktopAdvertising*>(e->services().advertising.get());
    ASSERT_TRUE(ads);
    GameObject* panel = e->createObject("panel");
    // Hidden at the start, so the first pass of the loop is a real change from hidden to shown
    // like the other two.
    panel->setActive(false);
    panel->addComponent<ShowAdSrc>();
    // Only the difference is compared, so requests made earlier do not matter.
    int before = ads->interstitialCount();
    for (int i = 0; i < 3; ++i) {
        panel->setActive(true);
        frames(*e, 1);
        panel->setActive(false);
        frames(*e, 1);
    }
    EXPECT_EQ(ads->interstitialCount() - before, 3);
}

TEST(PurchaseGrant, HelmetInTheMenuOnlyAddsStock) {
    Shop s;
    // No number is needed here: a video item named "helmet" pays 1, while the same name as a store
    // product grants nothing.
    s.video->rewardedVideoFtn("helmet");
    setFlag(s.prefs(), key::GetReward, true);
    frames(*s.e, 1);
    EXPECT_EQ(s.prefs().getInt(key::helmets), 1);
}

} // namespace
} // namespace dl::test

namespace dl::test {
namespace {

// The race's offer panel sells for coins from its shop row; the purchase
// closes the panel and the race goes on.
TEST(CoinPurchase, InTheRaceTheOfferPanelClosesAfterABuy) {
    Race race({.cash = 500});
    race.startRacing();
    // Set again once the race is running, so the balance at the tap is exactly the price, whatever
    // the start did to it.
    race.prefs().setInt(key::cash, 500);
    int ammos = race.prefs().getInt(key::ammos);
    GameObject* panel = race.find("purchasePanels/ammoPanel");
    ASSERT_TRUE(panel);
    panel->setActive(true);
    // Stages an offer that has already opened: the panel is visible, its flag is set and time
    // stands still. The purchase has to close the panel and clear the flag.
    race.shared().get<WeaponAIShared>().ammoBundleOpened = true;
    race.engine().time().timeScale = 0.0f;
    race.frames(2);
    ASSERT_TRUE(race.tap("purchasePanels/ammoPanel/shop/bullet_coin"));
    // The 20 comes from the scene's own button, since this test passes no amount.
    EXPECT_EQ(race.prefs().getInt(key::ammos), ammos + 20);
    EXPECT_EQ(race.prefs().getInt(key::cash), 0);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(race.shared().get<WeaponAIShared>().anyBundleOpened());
}

} // namespace
} // namespace dl::test

namespace dl::test {
namespace {

TEST(CoinPurchase, AHelmetBoughtOnTheRevivalOfferRevivesAtOnce) {
    Race race;
    race.startRacing();
    race.prefs().setInt(key::cash, 500);
    // Starting from zero shows that the revival does not spend the purchased helmet: 1 is still in
    // stock afterwards.
    race.prefs().setInt(key::helmets, 0);
    race.shared().get<HeavyBikeTurnsShared>().isdead = true;
    race.shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Revival;
    race.find("revivalOffer")->setActive(true);
    race.frames(1);
    ASSERT_TRUE(race.tap("revivalOffer/shop/helmet_coin"));
    EXPECT_EQ(race.prefs().getInt(key::helmets), 1);
    EXPECT_EQ(race.prefs().getInt(key::cash), 0);
    EXPECT_EQ(race.gameMode(), game_mode::Idle);
    EXPECT_FALSE(race.shared().get<HeavyBikeTurnsShared>().isdead);
}

} // namespace
} // namespace dl::test
