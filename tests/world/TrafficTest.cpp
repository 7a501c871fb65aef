// Lane traffic, crossroad cars and the armed jeep, each on a small rig of
// its own objects in a headless game.
#include <gtest/gtest.h>

#include <set>

#include "engine/runtime/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Preferences.h"
#include "player/startMove.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "support/TestEngine.h"
#include "race/RaceFixture.h"
#include "world/carStop.h"
#include "world/chowkTrafficManagement.h"
#include "world/findTarget.h"
#include "world/isMove.h"
#include "world/jeepControl.h"
#include "world/newLevelCarMove.h"

namespace dl {
namespace {

// Marks the race as started in Idle mode. The state belongs to the engine passed in, so a case
// that builds a new rig starts clean of the one before.
void racing(Engine& e) {
    e.shared().get<HandleArrowShared>().start = true;
    e.shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Idle;
}

// One lane car in lane 2 with the player 10 behind it, so its gate is open.
struct LaneCarRig {
    std::unique_ptr<Engine> engine = test::makeEngine();
    GameObject* player;
    GameObject* holder;
    newLevelCarMove* car;

    explicit LaneCarRig(int level) {
        // Set before any component exists, so that the car finds the right level whenever it reads
        // it.
        engine->prefs().setInt(key::levels, level);
        racing(*engine);
        player = engine->createObject("bikeParent");
        player->setTag("Player");
        player->transform().setPosition(Vec3(2.0f, 0.0f, -10.0f));
        GameObject* finish = engine->createObject("finishLine");
        finish->setTag("Finish");
        finish->transform().setPosition(Vec3(2.85f, 0.0f, 500.0f));
        holder = engine->createObject("laneCar");
        // 2.42 is the middle lane's x, which the car must keep as its target until it changes
        // lanes.
        holder->transform().setPosition(Vec3(2.42f, 0.0f, 0.0f));
        holder->transform().setEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
        auto* gate = holder->addComponent<startMove>();
        gate->player = player;
        gate->finishLine = finish;
        // The car script sits on this child, but the holder is what travels: the tests read the
        // lane position from the holder, and the gate is on the holder as well.
        GameObject* body = engine->createObject("laneCar", holder);
        car = body->addComponent<newLevelCarMove>();
        car->player = player;
    }
    // Keeps the player 10 behind the car, so the car never stops for good.
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest whole frame: 19.9 s gives 1194 frames, and 1/60 s gives
        // exactly one even if the product falls a hair below 1.
        for (int i = 0, n = int(s * 60.0f + 0.5f); i < n; ++i) {
            Vec3 p = holder->transform().position();
            // The player is placed before each frame from the holder's current position, so the
            // gap is 10 again whenever the scripts run.
            player->transform().setPosition(Vec3(2.0f, 0.0f, p.z - 10.0f));
            engine->frame();
        }
    }
};

TEST(LaneTraffic, ChangesLanesOnlyInLevels4And14EveryTwentySeconds) {
    // Each level gets a rig of its own, so neither the timer nor the lane carries over.
    for (int level = 1; level <= 16; ++level) {
        SCOPED_TRACE(level);
        LaneCarRig rig(level);
        const bool changes = level == 4 || level == 14;
        // The static rule is checked against the same list as the behaviour below, so the two
        // cannot drift apart unnoticed.
        EXPECT_EQ(newLevelCarMove::changesLanes(level), changes);
        rig.seconds(19.9f);
        EXPECT_FLOAT_EQ(rig.car->target, 2.42f) << "no change before 20 s";
        EXPECT_FALSE(rig.car->movingLeft || rig.car->movingRight);
        // 12 more frames bring the total from 1194 to 1206, just over the 1200 that make 20 s.
        rig.seconds(0.2f);
        if (changes) {
            // From the middle lane either neighbour is a valid choice, so the test accepts both.
            EXPECT_TRUE(rig.car->target == rig.car->Lane1 || rig.car->target == rig.car->Lane3) << rig.car->target;
            EXPECT_TRUE(rig.car->movingLeft || rig.car->movingRight);
        } else {
            EXPECT_FLOAT_EQ(rig.car->target, 2.42f);
            EXPECT_FLOAT_EQ(rig.holder->transform().position().x, 2.42f);
        }
    }
}

TEST(LaneTraffic, ASecondChangeComesTwentySecondsAfterTheFirst) {
    LaneCarRig rig(14);
    rig.seconds(20.1f);
    const float first = rig.car->target;
    // 20.1 s and 19.8 s make 39.9 s, just before the second change is due. The 0.3 s further down
    // carries the clock past 40 s, which shows that the interval runs from the start of a change
    // and not from its end.
    rig.seconds(19.8f);
    EXPECT_FLOAT_EQ(rig.car->target, first);
    EXPECT_NEAR(rig.holder->transform().position().x, first, 0.02f) << "the change is done, sideways at 0.3 m/s";
    rig.seconds(0.3f);
    EXPECT_NE(rig.car->target, first);
}

TEST(LaneTraffic, ATargetEqualToTheLaneTurnsTheLampsOffAndStays) {
    LaneCarRig rig(4);
    GameObject* lampL = rig.engine->createObject("leftIndicator");
    GameObject* beamL = rig.engine->createObject("leftspotlight");
    rig.car->leftIndicator = lampL;
    rig.car->leftspotlight = beamL;
    // A few frames run first, so that the car is under way in its lane before the test overrides
    // its target.
    rig.seconds(0.1f);
    rig.car->target = rig.car->currentLane;
    // Lamp and beam are lit by hand; otherwise the checks below could pass without
    // checkForIndicator having switched anything off.
    lampL->setActive(true);
    beamL->setActive(true);
    rig.car->checkForIndicator();
    EXPECT_FALSE(lampL->activeSelf());
    EXPECT_FALSE(beamL->activeSelf());
    EXPECT_FALSE(rig.car->movingLeft || rig.car->movingRight);
}

TEST(LaneTraffic, BlinksEveryFifthOfASecondWhileChanging) {
    LaneCarRig rig(4);
    GameObject* lampR = rig.engine->createObject("rightIndicator");
    rig.car->rightIndicator = lampR;
    rig.seconds(0.1f);
    // Choosing Lane3 by hand avoids the 20 s wait and fixes the side: checkForIndicator compares
    // the target with the current lane and must pick the right.
    rig.car->target = rig.car->Lane3;
    rig.car->checkForIndicator();
    ASSERT_TRUE(rig.car->movingRight);
    // The blinker counts down from 1 and flips below 0.8: 0.2 s and the frame that crosses it.
    std::vector<int> toggledAt;
    bool last = lampR->activeSelf();
    // 90 frames are 1.5 s, room for six flips at 13 frames each. Stepping one frame at a time
    // records the exact frame of every flip.
    for (int i = 0; i < 90; ++i) {
        rig.seconds(1.0f / 60.0f);
        if (lampR->activeSelf() != last) toggledAt.push_back(i);
        last = lampR->activeSelf();
    }
    // Four flips give at least three gaps to compare. Without this check an idle blinker would
    // pass, as the loop below would have nothing to look at.
    ASSERT_GE(toggledAt.size(), 4u);
    // 0.2 s is 12 frames, which only brings the counter down to about 0.8; the 13th takes it
    // below. Only gaps are compared, so the moment of the first flip does not matter.
    for (std::size_t k = 1; k < toggledAt.size(); ++k) EXPECT_EQ(toggledAt[k] - toggledAt[k - 1], 13);
}

TEST(CrossroadTraffic, EveryHolderTakesACrossroadOfItsOwn) {
    // Built from the pointer to the first entry and the one past the last. As floats are looked up
    // exactly, a holder must take the table's value unchanged.
    const std::set<float> crossroads(chowkTrafficManagement::kCrossroadZ,
                                     chowkTrafficManagement::kCrossroadZ + chowkTrafficManagement::kCrossroads);
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        auto e = test::makeEngine();
        // The seed is set before SetzPosition hands out the places, so a failing case can be
        // repeated.
        e->random().seed(seed);
        GameObject* root = e->createObject("crossTraffic");
        auto* m = root->addComponent<chowkTrafficManagement>();
        // More holders than crossroads: the last ones keep their place.
        for (int i = 0; i < 18; ++i) {
            GameObject* h = e->createObject("crossCar" + std::to_string(i));
            // The starting z of 5000 makes a holder that was never moved easy to recognise.
            h->transform().setPosition(Vec3(2.85f, 0.0f, 5000.0f));
            m->hurdles.emplace_back(h);
        }
        m->SetzPosition();
        std::set<float> used;
        for (std::size_t i = 0; i < m->hurdles.size(); ++i) {
            float z = m->hurdles[i]->transform().position().z;
            EXPECT_FLOAT_EQ(m->hurdles[i]->transform().position().x, 2.85f);
            // The first 16 of the 18 holders, in list order, get a crossroad. Those at index 16
            // and 17 must stay where they were.
            if (i < 16) {
                EXPECT_TRUE(crossroads.count(z)) << z;
                // Inserting into a set reports false in second when the value is already there,
                // which is how a crossroad given out twice is caught.
                EXPECT_TRUE(used.insert(z).second) << "two holders on crossroad " << z;
            } else {
                EXPECT_FLOAT_EQ(z, 5000.0f) << "no crossroad left";
            }
        }
        // Zpos holds the places still free. Each one handed out leaves the list, so with more
        // holders than crossroads nothing may remain.
        EXPECT_TRUE(m->Zpos.empty());
    }
}

// A bike with findTarget and one crossroad car ahead of it.
struct CrossingRig {
    // These initialisers run in the order of declaration. The engine has to come first, and car
    // and bike before the components added to them; moving a line up would use a pointer that is
    // not yet set.
    std::unique_ptr<Engine> engine = test::makeEngine();
    GameObject* bike = engine->createObject("bikeParent");
    GameObject* car = engine->createObject("crossCar");
    isMove* mover = car->addComponent<isMove>();
    findTarget* finder = bike->addComponent<findTarget>();

    explicit CrossingRig(float ahead) {
        racing(*engine);
        bike->setTag("Player");
        // The tag is on this child, while isMove and the position the tests read belong to the
        // parent.
        GameObject* body = engine->createObject("body", car);
        body->setTag("chowkCar");
        car->transform().setPosition(Vec3(0.0f, 0.0f, ahead));
        car->transform().setEulerAngles(Vec3(0.0f, -90.0f, 0.0f));
        mover->player = bike;
        finder->player = bike;
    }
};

TEST(CrossroadTraffic, ACarCrossesOnceTheBikeIsWithinTwentyFive) {
    // The range includes its limit: 25.0 crosses and 25.1 waits. The boosted step of 1.4 is 70 x
    // 0.02, and the plain step of 1.0 is 50 x 0.02. The car behind the bike is only 5 away, so
    // distance alone does not make a target.
    struct Case {
        const char* label;
        float ahead;
        bool boost;
        float step; // x travelled in one frame
    } const cases[] = {
        {"25 ahead crosses", 25.0f, false, 1.0f},
        {"25.1 ahead waits", 25.1f, false, 0.0f},
        {"boosting crosses at 70 x step", 25.0f, true, 1.4f},
        {"behind the bike is no target", -5.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CrossingRig rig(c.ahead);
        rig.engine->shared().get<HeavyBikeTurnsShared>().boostbool = c.boost;
        // A single frame has to cover both finding the car and its first step, since position and
        // startmove are read right after it.
        rig.engine->frame();
        EXPECT_NEAR(rig.car->transform().position().x, c.step, 1e-3f);
        EXPECT_EQ(rig.mover->rotateTire, c.step > 0.0f);
        EXPECT_EQ(rig.engine->shared().get<FindTargetShared>().startmove, c.step > 0.0f);
    }
}

TEST(CrossroadTraffic, ABrakingCarHoldsAndAPassedOneParks) {
    CrossingRig rig(20.0f);
    // The brake is on before the first frame, so a car 20 ahead, well within range, must not move
    // at all.
    rig.engine->shared().get<FindTargetShared>().carBrake = true;
    test::frames(*rig.engine, 5);
    EXPECT_FLOAT_EQ(rig.car->transform().position().x, 0.0f);
    rig.engine->shared().get<FindTargetShared>().carBrake = false;
    // Three steps of 1.0 take it to about 3, clear of the 2.0 checked below.
    test::frames(*rig.engine, 3);
    EXPECT_GT(rig.car->transform().position().x, 2.0f);
    // The bike jumps to 30 while the car stands at 20, which puts the car behind it and ends the
    // crossing.
    rig.bike->transform().setPosition(Vec3(0.0f, 0.0f, 30.0f));
    rig.engine->frame();
    EXPECT_FLOAT_EQ(rig.car->transform().localPosition().x, 0.0f) << "10 behind: back at the roadside";
    EXPECT_FALSE(rig.mover->rotateTire);
}

// The jeep on level 7 with its bar, hit flash, wreck and the finish marker.
struct JeepRig {
    std::unique_ptr<Engine> engine = test::makeEngine();
    GameObject* bike;
    GameObject* holder;
    GameObject* body;
    GameObject* bar;
    GameObject* wreck;
    GameObject* marker;
    jeepControl* jeep;

    JeepRig() {
        // Level 7 is one of the two levels in which the jeep stays on.
        engine->prefs().setInt(key::levels, 7);
        bike = engine->createObject("bikeParent");
        bike->setTag("Player");
        marker = engine->createObject("finishLine");
        marker->setTag("Finish");
        holder = engine->createObject("jeep");
        body = engine->createObject("enemyCar", holder);
        body->transform().setPosition(Vec3(2.85f, 0.0f, 0.0f));
        bar = engine->createObject("healthBar", body);
        bar->addComponent<MeshRenderer>();
        wreck = engine->createObject("wreck", body);
        jeep = holder->addComponent<jeepControl>();
        // The references are wired before the first frame, in which the jeep places itself and
        // sets its bar.
        jeep->enemyCar = body;
        jeep->healthBar = bar;
        jeep->explodedJeep = wreck;
        jeep->playerBike = bike;
        // This frame moves the body from z 0 to its starting place, so each test begins with a
        // jeep that is already set up.
        engine->frame();
    }
    std::string barTexture() const { return bar->getComponent<MeshRenderer>()->texture(); }
    void hit(const char* gun) {
        // onFire takes no argument: the damage follows from the gun name in the shared state, so
        // the name has to be written first.
        engine->shared().get<JeepControlShared>().gunName = gun;
        jeep->onFire();
    }
};

TEST(ArmedJeep, StartsTwoHundredFiveAheadAtFullHealth) {
    JeepRig rig;
    EXPECT_EQ(rig.jeep->health, 10);
    EXPECT_FLOAT_EQ(rig.body->transform().position().z, 205.0f);
    EXPECT_TRUE(rig.engine->shared().get<JeepControlShared>().towardPlayer);
    EXPECT_EQ(rig.barTexture(), "jeepHealth13");
}

TEST(ArmedJeep, HealthStepsAndExplosion) {
    // A pistol takes 1, a shotgun 2 and a missile 3. The bar changes between 8 and 7, between 6
    // and 5 and between 3 and 2. Health is not clamped: a missile at 1 leaves 1 - 3 = -2. At 0 the
    // hit only sets off the explosion and subtracts nothing.
    struct Case {
        const char* label;
        int health;
        const char* gun;
        int after;
        const char* bar; // "" once exploded
    } const cases[] = {
        {"pistol takes 1", 10, "pistol", 9, "jeepHealth13"},
        {"8 still full bar", 9, "pistol", 8, "jeepHealth13"},
        {"7 second bar", 9, "shotgun", 7, "jeepHealth9"},
        {"6 second bar", 9, "missile", 6, "jeepHealth9"},
        {"5 third bar", 6, "pistol", 5, "jeepHealth1"},
        {"3 third bar", 6, "missile", 3, "jeepHealth1"},
        {"2 last bar", 3, "pistol", 2, "jeepHealth0"},
        {"shotgun at 2 explodes in the same hit", 2, "shotgun", 0, ""},
        {"missile at 1 goes to -2 and explodes", 1, "missile", -2, ""},
        {"a hit at 0 explodes without damage", 0, "missile", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        JeepRig rig;
        // Overwrites the 10 that the rig's first frame left behind, so it must come after the rig
        // is built.
        rig.jeep->health = c.health;
        rig.hit(c.gun);
        EXPECT_EQ(rig.jeep->health, c.after);
        const bool exploded = std::string(c.bar).empty();
        EXPECT_EQ(rig.body->activeSelf(), !exploded);
        EXPECT_EQ(rig.wreck->activeSelf(), exploded);
        if (exploded) {
            // The wreck starts as a child of the body, which is switched off in the explosion. It
            // has to be detached, or it would vanish along with the body.
            EXPECT_EQ(rig.wreck->parent(), nullptr) << "the wreck stays on the road";
            // The race was never started here, so the jeep is still at 205 and the finish moves to
            // 205 + 10 = 215.
            EXPECT_FLOAT_EQ(rig.marker->transform().position().z, 215.0f) << "finish 10 beyond the wreck";
        } else {
            EXPECT_EQ(rig.barTexture(), c.bar);
        }
    }
}

TEST(ArmedJeep, AchievementCountsFromAThousandBeforeTheFinish) {
    // The limit is inclusive: with exactly 1000 left the kill counts, with 999 it does not.
    for (float remaining : {1000.0f, 999.0f}) {
        SCOPED_TRACE(remaining);
        JeepRig rig;
        rig.engine->shared().get<PlayerHealthBarShared>().Remainingdistance = remaining;
        // At health 1 a single pistol shot is enough to destroy the jeep.
        rig.jeep->health = 1;
        rig.hit("pistol");
        EXPECT_EQ(rig.engine->prefs().getString(key::fireStormDestroyed), remaining >= 1000.0f ? "true" : "");
    }
}

TEST(ArmedJeep, ClosesInThenShadowsTwentyAheadAndPullsAwayFromADownedPlayer) {
    JeepRig rig;
    racing(*rig.engine);
    // In 5 s the jeep covers the 185 units from 205 down to 20. Once there, towardPlayer drops and
    // it holds the distance exactly.
    test::frames(*rig.engine, 300);
    EXPECT_FALSE(rig.engine->shared().get<JeepControlShared>().towardPlayer);
    EXPECT_FLOAT_EQ(rig.body->transform().position().z, 20.0f);
    const float x = rig.body->transform().position().x;
    // The sideways place is only checked against its bounds, as the jeep may be anywhere between
    // them.
    EXPECT_GE(x, 1.2f);
    EXPECT_LE(x, 4.3f);
    rig.engine->shared().get<HeavyBikeTurnControlsShared>().isdead = true;
    // One second at 20 a second leads from 20 to 40. The tolerance of 0.5 allows for a frame more
    // or less, about 0.33.
    test::frames(*rig.engine, 60);
    EXPECT_NEAR(rig.body->transform().position().z, 40.0f, 0.5f) << "20 a second away from the player";
}

TEST(ArmedJeep, SwitchesItselfOffOutsideLevelsSevenAndEight) {
    auto e = test::makeEngine();
    e->prefs().setInt(key::levels, 9);
    GameObject* holder = e->createObject("jeep");
    GameObject* body = e->createObject("enemyCar", holder);
    auto* jeep = holder->addComponent<jeepControl>();
    // Only the body is wired, so on level 9 the jeep has to switch it off without relying on the
    // bar, the wreck or the bike.
    jeep->enemyCar = body;
    e->frame();
    EXPECT_FALSE(body->activeSelf());
}

} // namespace
} // namespace dl

namespace dl {
namespace {

// In the race scene: a crossroad car set to stop dashes out when the bike is
// within 25, squeals with smoke as it enters the road and stops in the first
// lane for 5 s.
TEST(CrossroadTraffic, InTheRaceACarDashesOutAndStopsAtTheRoadEdge) {
    test::Race race({.level = 1});
    race.startRacing();
    GameObject* holder = race.find("crossTraffic/crossCar0");
    ASSERT_NE(holder, nullptr);
    GameObject* car = holder->findChild("crossCar");
    auto* brake = car->findChild("brakeTrigger")->getComponent<carStop>();
    // Well before level 1's finish and away from every other crossroad.
    const float crossing = -515.0f;
    holder->transform().setPosition(Vec3(2.85f, 0.0f, crossing));
    // 24 short of the crossing is just inside the range of 25, so the car sets off at once.
    race.moveBikeTo(crossing - 24.0f);
    // 12 frames are 0.2 s, enough for the car to dash out, reach the brake trigger and stop.
    race.frames(12);
    EXPECT_TRUE(race.shared().get<FindTargetShared>().carBrake);
    EXPECT_FALSE(brake->playAudioOnce) << "the brakes squealed";
    // The nose lies 1.25 ahead of the car's own position, so the bounds of 0.3 and 2.0 mean a car
    // x between -0.95 and 0.75.
    const float nose = car->transform().position().x + 1.25f;
    EXPECT_GT(nose, 0.3f);
    EXPECT_LT(nose, 2.0f) << "stopped in the first lane";
    const float x = car->transform().position().x;
    race.seconds(2.0f);
    EXPECT_FLOAT_EQ(car->transform().position().x, x) << "holds while braking";
    // With the 2 s above this makes 5.2 s, past the 5 s hold even if the brakes came on in the
    // last of the 12 frames.
    race.gameSeconds(3.2f);
    EXPECT_FALSE(race.shared().get<FindTargetShared>().carBrake) << "moves on after 5 s";
}

} // namespace
} // namespace dl
