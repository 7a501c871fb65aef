// The jeep's rockets and the roadside breakables in the real race scene.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/SharedState.h"
#include "profile/RaceSharedState.h"
#include "race/RaceFixture.h"
#include "weapons/Hit.h"
#include "weapons/MissleDestroy.h"
#include "weapons/missileRocket.h"
#include "world/heliMissileShoot.h"
#include "weapons/RocketDestroy.h"
#include "weapons/Rocketshoot.h"
#include "weapons/WeaponsShared.h"

namespace dl {
namespace {

using test::Race;

// Each row runs a fresh race with the distance left held at one value, so a single firing interval
// is measured. The rows sit on both sides of each boundary: 700 still gives 2 s and 701 gives 4 s,
// 1500 still gives 4 s and 1501 gives 5 s. A change to the limits must keep the lower value on the
// boundary itself.
TEST(JeepRockets, TheCadenceFollowsTheDistanceLeft) {
    struct Case {
        float remaining;
        float seconds;
    };
    const Case cases[] = {{100.0f, 2.0f}, {700.0f, 2.0f}, {701.0f, 4.0f}, {1500.0f, 4.0f}, {1501.0f, 5.0f}, {3000.0f, 5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remaining);
        Race race({.level = 7});
        race.startRacing();
        race.moveBikeTo(-880.0f);
        Engine& e = race.engine();
        GameObject* jeep = e.createObject("jeepLauncher");
        jeep->transform().setPosition(race.bike().transform().position() + Vec3(0.0f, 1.0f, 200.0f));
        GameObject* tpl = e.createObject("rocketTemplate");
        // An inactive object is enough for the launcher here, because the test reads only the shot
        // counter and the shared interval and does not look at the rockets.
        tpl->setActive(false);
        auto* launcher = jeep->addComponent<Rocketshoot>();
        launcher->rocket = tpl;
        race.frames(1);
        // The distance left stands still here: the health bar is off and the test writes it.
        if (Component* bar = e.findComponentByTypeName("playerHealthBar")) bar->setEnabled(false);
        // The distance is written again on each frame, so the launcher works from the row's value
        // throughout. The captured reference points into the table, which outlives every race made
        // in the loop.
        e.beforeFrame = [&c](Engine& en) { en.shared().get<PlayerHealthBarShared>().Remainingdistance = c.remaining; };
        // Returns the running total of rockets, not the number fired in the time just advanced,
        // which is why the expected values go 0, 1, 1, 2.
        auto fired = [&](float s) {
            race.gameSeconds(s);
            return launcher->rocketsFired;
        };
        // The four steps bracket both shots. With a 2 s interval they stop 0.05 s before the first
        // shot, 0.05 s after it, 1.95 s after it and 2.05 s after it, so either shot may be off by
        // no more than about 0.05 s.
        EXPECT_EQ(fired(Rocketshoot::kFirstShot - 0.05f), 0) << "quiet for the first 12 s";
        EXPECT_EQ(fired(0.1f), 1);
        EXPECT_EQ(fired(c.seconds - 0.1f), 1);
        EXPECT_EQ(fired(0.1f), 2);
        EXPECT_FLOAT_EQ(e.shared().get<RocketshootShared>().shootRange, c.seconds);
    }
}

// The first rocket starts already behind the bike, so it counts as dodged without a flight. The
// second starts ahead and is used to show movement first and then the stop.
TEST(JeepRockets, ADodgedRocketPaysFiftyAndAHitStopsEveryRocket) {
    Race race({.level = 7});
    race.startRacing();
    race.moveBikeTo(-880.0f);
    Engine& e = race.engine();
    const Vec3 bike = race.bike().transform().position();
    auto& cash = e.shared().get<HeavyBikeTurnsShared>();
    // The payment is checked as a difference, so whatever cash the race start has already recorded
    // does not matter.
    const int before = cash.opponentCrashedCash;
    GameObject* behind = e.createObject("rocket");
    behind->transform().setPosition(bike + Vec3(0.0f, 1.0f, -2.0f));
    behind->addComponent<RocketDestroy>();
    race.frames(2);
    EXPECT_EQ(cash.opponentCrashedCash, before + RocketDestroy::kDodgePay);

    GameObject* ahead = e.createObject("rocket");
    ahead->transform().setPosition(bike + Vec3(0.0f, 1.0f, 100.0f));
    ahead->addComponent<RocketDestroy>();
    race.frames(2);
    // Taken after the rocket has moved, so the later equality proves that it stopped and not that
    // it stood still from the beginning.
    const float z = ahead->transform().position().z;
    EXPECT_LT(z, bike.z + 100.0f) << "it flies at the bike";
    // The flag lives in the shared state and not on a rocket, so setting it here stands for a hit
    // made by some other rocket.
    e.shared().get<RocketDestroyShared>().hit = true;
    race.frames(10);
    EXPECT_FLOAT_EQ(ahead->transform().position().z, z) << "held while a hit stands";
}

// The second and fourth rows use the same sideways offset of 1.0. Only the boost flag lets the
// fourth break, while 0.1 to the side is near enough without it.
TEST(Breakables, ARoadsideObjectBreaksOnlyInTheRidersPathUnlessBoosting) {
    struct Case {
        const char* label;
        Vec3 offset;
        bool boosting, breaks;
    };
    const Case cases[] = {
        {"straight ahead within 5", {0.1f, 0.0f, 4.0f}, false, true},
        {"beside the rider", {1.0f, 0.0f, 2.0f}, false, false},
        {"ahead beyond 5", {0.0f, 0.0f, 6.0f}, false, false},
        {"beside while boosting", {1.0f, 0.0f, 4.0f}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Race race({.level = 1});
        race.startRacing();
        race.moveBikeTo(-880.0f);
        Engine& e = race.engine();
        // The offsets are measured from the tagged player object, the same one handed to the
        // breakable below, and not from the bike's own root.
        GameObject* rider = e.findWithTag("Player");
        GameObject* crate = e.createObject("crate");
        crate->transform().setPosition(rider->transform().position() + c.offset);
        auto* hit = crate->addComponent<Hit>();
        hit->player = rider;
        e.shared().get<HeavyBikeTurnsShared>().boostbool = c.boosting;
        race.frames(2);
        // The flag starts true and is cleared by the break, hence the negation. The break also
        // gives the crate a rigidbody it did not have before, so both signs must agree.
        EXPECT_EQ(!hit->once, c.breaks);
        EXPECT_EQ(crate->getComponent<Rigidbody>() != nullptr, c.breaks);
        if (c.breaks) {
            race.gameSeconds(3.1f);
            EXPECT_FALSE(crate->activeSelf()) << "gone 3 s later";
        }
    }
}

} // namespace
} // namespace dl

#include "engine/scene/SceneManager.h"
#include "player/startMove.h"
#include "weapons/weaponAI.h"

namespace dl {
namespace {

TEST(PlayerMissile, FliesAlongTheRoadAndWrecksTheTargetCarItMeets) {
    // Selection 2 makes the fire call launch the missile, and level 13 opens the hunt with ten
    // cars, so one wreck must leave nine.
    Race race({.level = 13, .profileInts = {{"pistolSelect", 2}}});
    race.startRacing();
    race.moveBikeTo(-880.0f);
    Engine& e = race.engine();
    const Vec3 b = race.bike().transform().position();
    GameObject* car = e.scenes().instantiatePrefab("laneCar");
    ASSERT_NE(car, nullptr);
    // Placed at the bike's own x, because the missile has to meet the car on its way along the
    // road.
    car->transform().setPosition(Vec3(b.x, 0.0f, b.z + 15.0f));
    race.frames(2);
    auto* move = car->getComponent<startMove>();
    ASSERT_NE(move, nullptr);
    auto& hunt = e.shared().get<WeaponAIShared>();
    race.bike().getComponent<weaponAI>()->WeaponFire();
    race.gameSeconds(2.0f);
    EXPECT_TRUE(move->missileHit);
    EXPECT_EQ(hunt.noOfCarsHit, 9);
    EXPECT_FALSE(car->child(0)->activeSelf()) << "the intact car is gone";
    EXPECT_TRUE(car->child(1)->activeSelf()) << "the wreck burns";
    EXPECT_FALSE(race.active("bikeParent/playerMissile")) << "the missile is spent";
}

} // namespace
} // namespace dl

namespace dl {
namespace {

// The live (not template) object at the scene root carrying component T.
template <class T>
T* spawned(Engine& e) {
    // Only roots are searched and the first match wins, so a caller must have just one live object
    // of the type there to know which one it gets.
    for (GameObject* r : e.roots())
        if (auto* c = r->getComponent<T>(); c && r->activeSelf()) return c;
    return nullptr;
}

// Compares addresses and does not read through the pointer, so it can be asked about an object
// that has already been destroyed.
bool atRoot(Engine& e, const GameObject* o) {
    for (GameObject* r : e.roots())
        if (r == o) return true;
    return false;
}

TEST(BombRocket, TheHelicopterDropsOneThatBurstsOnTheRoadAndIsRemoved) {
    Race race({.level = 15});
    race.startRacing();
    Engine& e = race.engine();
    auto* launcher = e.findObjectOfType<heliMissileShoot>();
    ASSERT_NE(launcher, nullptr);
    ASSERT_NE(launcher->bombRocket.get(), nullptr) << "the scene gives the launcher its bomb";
    EXPECT_FALSE(launcher->bombRocket->activeSelf()) << "the template stays hidden";
    launcher->Shoot();
    race.frames(1);
    missileRocket* bomb = spawned<missileRocket>(e);
    ASSERT_NE(bomb, nullptr);
    // Kept apart from the component, because after the removal only this address is needed for the
    // comparison with the roots.
    GameObject* bombObject = bomb->gameObject();
    const float startY = bomb->transform().position().y;
    ASSERT_GT(startY, missileRocket::kBurstHeight);
    race.frames(6);
    EXPECT_LT(bomb->transform().position().y, startY) << "it falls";
    bool burst = false;
    // The loop ends when the bomb switches off or after 240 frames. The burst is remembered as
    // soon as it is seen, since the loop runs on past it until the bomb is gone.
    for (int i = 0; i < 240 && bombObject->activeSelf(); ++i) {
        race.frames(1);
        if (bomb->bombHit && bomb->explotion && bomb->explotion->activeSelf()) burst = true;
    }
    EXPECT_TRUE(burst) << "it bursts on the road";
    EXPECT_FALSE(bombObject->activeSelf()) << "below the road it switches off";
    EXPECT_TRUE(launcher->bombRocket.get() && !launcher->bombRocket->activeSelf()) << "the template is untouched";
    // A whole lifetime is waited from here, although part of it has already passed in the fall, so
    // the removal is due whatever number of frames the loop took.
    race.gameSeconds(heliMissileShoot::kLifetime);
    EXPECT_FALSE(atRoot(e, bombObject)) << "and is removed for good";
}

TEST(SpentMissile, AHelicopterMissileThePlayerPassedIsRemovedAQuarterSecondLater) {
    Race race({.level = 15});
    race.startRacing();
    Engine& e = race.engine();
    auto* launcher = e.findObjectOfType<heliMissileShoot>();
    ASSERT_NE(launcher, nullptr);
    launcher->Shoot();
    race.frames(1);
    MissleDestroy* spent = spawned<MissleDestroy>(e);
    ASSERT_NE(spent, nullptr) << "each helicopter missile carries the clean-up";
    GameObject* missile = spent->gameObject();
    GameObject* fx = spent->explosionEffect.get();
    ASSERT_NE(fx, nullptr);
    race.frames(5);
    EXPECT_TRUE(atRoot(e, missile)) << "still ahead of the player";
    // Puts the bike two units beyond the missile along the road, which is what counts as having
    // passed it.
    race.moveBikeTo(missile->transform().position().z + 2.0f);
    // Three frames are about 0.05 s at 60 frames a second, well short of the quarter second. The
    // 0.3 s that follow carry the time past it.
    race.frames(3);
    EXPECT_TRUE(atRoot(e, missile)) << "not before 0.25 s";
    race.seconds(0.3f);
    EXPECT_FALSE(atRoot(e, missile));
}

} // namespace
} // namespace dl
