// Coins, coin rows and the item pickups: the grants and jump distances by
// level as one table, the slow-motion timer bar, rows beyond the finish.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/render/ScreenEffects.h"
#include "engine/core/Preferences.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceFixture.h"
#include "support/TestEngine.h"
#include "world/PhycamViews.h"
#include "world/boostercollision.h"
#include "world/coinManager.h"
#include "world/coinsParentScript.h"

namespace dl {
namespace {

TEST(Pickups, GrantsAndJumpDistancesByLevel) {
    // The jump depends on level and name together: at level 5 a boost jumps 400 but a life 350,
    // and the life jumps 400 at levels 8 and 10. The amount goes with the name alone, such as 3
    // for a missile and 6 for ammo.
    struct Case {
        int level;
        const char* name;
        float jump;
        std::string key; // "" grants nothing
        int amount;
    } const cases[] = {
        {5, "boost pickup", 400, key::boosts, 1},   {5, "life pickup", 350, key::helmets, 1},
        {6, "ammo pickup", 400, key::ammos, 6},     {6, "life pickup", 350, key::helmets, 1},
        {7, "shield pickup", 350, key::shields, 1}, {8, "life pickup", 400, key::helmets, 1},
        {11, "shield pickup", 350, key::shields, 1}, {9, "Clock pickup", 350, key::timers, 1},
        {10, "life pickup", 400, key::helmets, 1},  {13, "missile pickup", 350, key::missile, 3},
        {14, "missile pickup", 350, key::missile, 3}, {1, "life pickup", 2000, key::helmets, 1},
        {12, "shield pickup", 2000, key::shields, 1}, {15, "boost pickup", 2000, key::boosts, 1},
        {5, "life pickup", 350, key::helmets, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.name);
        // Both lookups are called on the class without an object, so the whole table runs without
        // building a scene.
        EXPECT_FLOAT_EQ(boostercollision::jumpDistance(c.level, c.name), c.jump);
        auto grants = boostercollision::grantsFor(c.name, true);
        // Must be an assert, because the lines below read the first grant.
        ASSERT_EQ(grants.size(), 1u);
        EXPECT_EQ(grants[0].key, c.key);
        EXPECT_EQ(grants[0].amount, c.amount);
    }
    EXPECT_TRUE(boostercollision::grantsFor("boost pickup", false).empty()) << "outside the race scene";
    // "shield" wins the chain; "Clock" adds on top of it.
    auto both = boostercollision::grantsFor("Clock shield life pickup", true);
    // The order is part of the check: the clock's grant comes first, then the shield's. The "life"
    // in the same name grants nothing, since the shield has already been matched.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].key, key::timers);
    EXPECT_EQ(both[1].key, key::shields);
}

// Rides the bike into a pickup of the race scene.
void take(test::Race& race, boostercollision* p) {
    // The trigger handler is called directly with the bike as the other object, so no overlap or
    // physics step is needed and the bike may be anywhere on the road.
    Collision hit;
    hit.gameObject = &race.bike();
    p->onTriggerEnter(hit);
}

TEST(Pickups, TakenInTheRaceTheyAddToTheProfileAndJumpAhead) {
    test::Race race({.level = 13});
    race.startRacing();
    auto* missile = race.find("pickupAnchors/anchor4/missile pickup")->getComponent<boostercollision>();
    ASSERT_TRUE(missile->gameObject()->activeInHierarchy());
    // At level 13 a missile jumps 350, so it goes from -550 to -200 when taken. The stock of 2 set
    // below grows by the grant of 3 to 5.
    EXPECT_FLOAT_EQ(missile->transform().position().z, -550.0f);
    EXPECT_FLOAT_EQ(missile->transform().position().x, 1.828f);
    race.prefs().setInt(key::missile, 2);
    take(race, missile);
    EXPECT_EQ(race.prefs().getInt(key::missile), 5);
    EXPECT_FLOAT_EQ(missile->transform().position().z, -200.0f);
    // No game time passes between the two calls, so the second one meets a pickup that is still
    // disarmed.
    take(race, missile);
    EXPECT_EQ(race.prefs().getInt(key::missile), 5) << "re-armed only 2 s later";
    test::Race other({.level = 12});
    other.frames(2);
    // The same anchor exists at level 12, but its missile is switched off there.
    EXPECT_FALSE(other.find("pickupAnchors/anchor4/missile pickup")->activeSelf());
}

TEST(Pickups, AClockFillsTheTimerBarByOneOverTheStockPlusOne) {
    // The share is 1 / (stock + 1): with no timers the clock fills the whole bar, with three it
    // adds 1 / 4 = 0.25.
    for (int timers : {0, 3}) {
        SCOPED_TRACE(timers);
        test::Race race({.level = 9});
        race.startRacing();
        auto* clock = race.find("pickupAnchors/anchor3/Clock pickup")->getComponent<boostercollision>();
        auto* views = race.engine().findWithTag("MainCamera")->getComponent<PhycamViews>();
        // The slow-motion bar belongs to the power-up HUD; stand one up if the scene has none.
        if (!views->timerFG) views->timerFG = race.engine().createObject("timerFG");
        auto* bar = views->timerFG->getComponent<Image>();
        if (!bar) bar = views->timerFG->addComponent<Image>();
        // The bar starts empty, so the value read afterwards is the clock's share alone.
        bar->setFillAmount(0.0f);
        race.prefs().setInt(key::timers, timers);
        // The stock and startedValue are given the same number, so the expected share is the same
        // whichever of them it is worked out from.
        race.shared().get<PhycamViewsShared>().startedValue = float(timers);
        take(race, clock);
        EXPECT_FLOAT_EQ(bar->fillAmount, timers == 0 ? 1.0f : 0.25f);
        EXPECT_EQ(race.prefs().getInt(key::timers), timers + 1);
        // Both 1 and 2 are accepted, because the test doesn't fix which of the two is picked.
        int view = race.shared().get<PhycamViewsShared>().counter;
        EXPECT_TRUE(view == 1 || view == 2);
    }
}

TEST(Pickups, ABoostRunsFiveSecondsWithMotionBlur) {
    test::Race race({.level = 5});
    race.startRacing();
    auto* boost = race.find("pickupAnchors/anchor1/boost pickup")->getComponent<boostercollision>();
    // Started directly rather than by riding into the pickup, so the five seconds count from this
    // line.
    boost->startBoost();
    EXPECT_TRUE(race.shared().get<HeavyBikeTurnsShared>().boostbool);
    ASSERT_NE(boost->motionBlurScript.get(), nullptr);
    EXPECT_TRUE(boost->motionBlurScript->motionBlur);
    // The two waits bracket the end of the boost: still on after 4.9 s, off after 5.1 s. The flag
    // and the blur have to end together.
    race.gameSeconds(4.9f);
    EXPECT_TRUE(race.shared().get<HeavyBikeTurnsShared>().boostbool);
    race.gameSeconds(0.2f);
    EXPECT_FALSE(race.shared().get<HeavyBikeTurnsShared>().boostbool);
    EXPECT_FALSE(boost->motionBlurScript->motionBlur);
}

// A row of one coin, a player and a finish marker.
struct CoinRig {
    std::unique_ptr<Engine> engine = test::makeEngine();
    GameObject* player;
    GameObject* row;
    coinsParentScript* rowScript;
    coinManager* coin;
    explicit CoinRig(float finishZ) {
        player = engine->createObject("bikeParent");
        player->setTag("Player");
        player->transform().setPosition(Vec3(2.0f, 0.0f, -100.0f));
        GameObject* finish = engine->createObject("finishLine");
        finish->setTag("Finish");
        finish->transform().setPosition(Vec3(2.85f, 0.0f, finishZ));
        row = engine->createObject("coinRow");
        row->transform().setPosition(Vec3(2.0f, 0.0f, -50.0f));
        rowScript = row->addComponent<coinsParentScript>();
        // The sparkle is created before the slot, and the coin sits one level below its slot. The
        // order of the row's children follows from the order of these lines.
        engine->createObject("sparkle", row);
        GameObject* slot = engine->createObject("slot0", row);
        GameObject* c = engine->createObject("coin", slot);
        coin = c->addComponent<coinManager>();
        // Lets the scripts start before a test moves anything. The player is at -100 and the row
        // at -50, so the row is still ahead and doesn't jump yet.
        engine->frame();
    }
};

TEST(Coins, ARowThatWouldLandBeyondTheFinishIsSwitchedOff) {
    // The row jumps 200 ahead, from -50 to 150. That is beyond a finish at 100, so the row is
    // switched off, and short of one at 200, so it stays on.
    for (float finish : {100.0f, 200.0f}) {
        SCOPED_TRACE(finish);
        CoinRig rig(finish);
        // Exactly 20 past the row, which isn't enough; at -29.9 the player is 20.1 past and the
        // row moves.
        rig.player->transform().setPosition(Vec3(2.0f, 0.0f, -30.0f));
        rig.engine->frame();
        EXPECT_FLOAT_EQ(rig.row->transform().position().z, -50.0f) << "not yet 20 past";
        rig.player->transform().setPosition(Vec3(2.0f, 0.0f, -29.9f));
        rig.engine->frame();
        EXPECT_FLOAT_EQ(rig.row->transform().position().z, 150.0f);
        EXPECT_EQ(rig.row->activeSelf(), finish >= 150.0f);
        // The row also gets a new place across the road within its range, so only the limits can
        // be checked.
        const float x = rig.row->transform().position().x;
        EXPECT_GE(x, rig.rowScript->lowerRange);
        EXPECT_LE(x, rig.rowScript->upperRange);
    }
}

TEST(Coins, ACoinPaysTenOnceAPass) {
    CoinRig rig(500.0f);
    Collision hit;
    hit.gameObject = rig.player;
    // Two hits in one pass must pay once. animationOnce is the latch: it turns false with the
    // payment and true again when the row has jumped.
    rig.coin->onTriggerEnter(hit);
    rig.coin->onTriggerEnter(hit);
    EXPECT_FALSE(rig.coin->animationOnce);
    auto& bike = rig.engine->shared().get<HeavyBikeTurnsShared>();
    EXPECT_EQ(bike.coins, 1);
    EXPECT_EQ(bike.coinCash, 10);
    EXPECT_EQ(bike.score, 10);
    // The score is kept in three shared blocks, and a coin has to raise all of them alike.
    EXPECT_EQ(rig.engine->shared().get<HeavyBikeTurnControlsShared>().score, 10);
    EXPECT_EQ(rig.engine->shared().get<TurnLevelcontrolsShared>().score, 10);
    // The row jumps; its coins come back.
    rig.player->transform().setPosition(Vec3(2.0f, 0.0f, -29.0f));
    rig.engine->frame();
    // The second frame leaves room for the coin to be re-armed after the row has jumped, whichever
    // script runs first.
    rig.engine->frame();
    EXPECT_TRUE(rig.coin->animationOnce);
}

} // namespace
} // namespace dl
