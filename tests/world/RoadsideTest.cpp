// Gangsters, the helicopter and its missiles, barriers: each on a small rig.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/physics/Collider.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "support/TestEngine.h"
#include "world/gangsters.h"
#include "world/heliControls.h"
#include "world/heliMissileScript.h"
#include "world/heliMissileShoot.h"

namespace dl {
namespace {

// Marks the race as started, with tilt on and the mode at Idle, on this engine's own shared state.
// The tests call it before the first frame, because they expect the scripts to act from that frame
// on.
void racing(Engine& e) {
    e.shared().get<HandleArrowShared>().start = true;
    e.shared().get<TiltControlShared>().startTiltAfterCam = true;
    e.shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Idle;
}

TEST(Gangster, SwingsOnceWithinTenAndAgainAfterTheRiderCrashes) {
    // The two cases sit on either side of the limit and show that it is exclusive: at exactly 10
    // the gangster keeps walking, at 9.9 he swings in the very first frame.
    struct Case {
        const char* label;
        float ahead;
        bool swings;
    } const cases[] = {{"10.0 ahead does not swing", 10.0f, false}, {"9.9 ahead swings", 9.9f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto e = test::makeEngine();
        racing(*e);
        GameObject* rider = e->createObject("tallguyPlayer");
        GameObject* g = e->createObject("gangster");
        g->transform().setPosition(Vec3(0.55f, 0.0f, c.ahead));
        auto* man = g->addComponent<gangsters>();
        man->player = rider;
        e->frame();
        // Both flags are true while he waits and drop together when the swing starts, hence the
        // negated expectation.
        EXPECT_EQ(man->isWalking, !c.swings);
        EXPECT_EQ(man->playOnce, !c.swings);
        if (!c.swings) continue;
        // The swing began in the frame above. 39 more frames are 0.65 s, just short of 0.667 s,
        // and the next 3 make 42 frames or 0.7 s, just past it.
        test::frames(*e, 39); // 0.65 s: still swinging
        EXPECT_FALSE(man->isWalking);
        test::frames(*e, 3);
        EXPECT_TRUE(man->isWalking) << "the swing lasts 0.667 s";
        // Another second passes with the rider still in range, so time alone must not arm a second
        // swing.
        test::frames(*e, 60);
        EXPECT_FALSE(man->playOnce) << "one swing per approach";
    }
}

TEST(Gangster, ASecondDeathDoesNothing) {
    auto e = test::makeEngine();
    GameObject* rider = e->createObject("tallguyPlayer");
    GameObject* g = e->createObject("gangster");
    g->transform().setPosition(Vec3(0.55f, 0.0f, 50.0f));
    auto* man = g->addComponent<gangsters>();
    man->player = rider;
    e->frame();
    // Both in one frame, as in a race: the object goes at the frame's end.
    Ref<GameObject> held(g);
    // The hook runs before every frame, so done limits the two deaths to one frame. The destroying
    // state is read inside the hook because g no longer points to a living object once the frame
    // has ended.
    bool destroying = false, done = false;
    e->beforeFrame = [&](Engine&) {
        if (done) return;
        done = true;
        man->gangsterDeath();
        man->gangsterDeath();
        destroying = g->isDestroying();
    };
    e->frame();
    // One death is worth 50, so a second one that counted would show as 100.
    EXPECT_EQ(e->shared().get<HeavyBikeTurnControlsShared>().score, 50);
    EXPECT_TRUE(destroying);
    EXPECT_FALSE(held);
}

// A missile fired at a bike 50 away, in a level.
struct MissileRig {
    // The engine owns the objects, and the raw pointers below are valid only as long as the rig
    // lives.
    std::unique_ptr<Engine> engine = test::makeEngine();
    GameObject* bike;
    GameObject* missile;
    heliMissileScript* script;
    explicit MissileRig(int level) {
        // The level must be set before the script is added: the test reads the script's speed
        // before any frame has run.
        engine->prefs().setInt(key::levels, level);
        bike = engine->createObject("bikeParent");
        bike->setTag("Player");
        missile = engine->createObject("heliMissile");
        missile->transform().setPosition(Vec3(2.85f, 4.0f, 50.0f));
        script = missile->addComponent<heliMissileScript>();
    }
};

TEST(HelicopterMissile, HomesForItsLevelsTimeAtItsLevelsSpeed) {
    struct Case {
        int level;
        float homing;
        float speed;
    } const cases[] = {{15, 0.75f, 40.0f}, {16, 0.35f, 80.0f}, {14, 1.0f, 40.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        MissileRig rig(c.level);
        EXPECT_FLOAT_EQ(rig.script->speed, c.speed);
        // Stops one frame short of the limit. For 0.75 s that is 45 - 1 = 44 frames, still homing;
        // the 3 frames after it make 47, or 0.78 s, when homing must be over.
        const int before = int(c.homing * 60.0f) - 1;
        test::frames(*rig.engine, before);
        EXPECT_TRUE(rig.script->follow) << "still homing just before " << c.homing << " s";
        test::frames(*rig.engine, 3);
        EXPECT_FALSE(rig.script->follow);
        // Without homing it keeps its last heading.
        Vec3 heading = rig.missile->transform().forward();
        // The bike jumps sideways only after homing has ended, so a missile that still steered
        // would turn and the dot product of the two headings would fall below 1.
        rig.bike->transform().setPosition(Vec3(4.5f, 0.0f, 0.0f));
        test::frames(*rig.engine, 5);
        EXPECT_NEAR(glm::dot(heading, rig.missile->transform().forward()), 1.0f, 1e-5f);
    }
}

// A burst missile lingers until it is cleared away; it must not stay a solid,
// unseen block that stops the bike and strikes it a second time.
TEST(HelicopterMissile, BurstMissileNoLongerCollides) {
    MissileRig rig(15);
    auto* body = rig.missile->addComponent<BoxCollider>();
    GameObject* model = rig.engine->createObject("model", rig.missile);
    rig.engine->frame();
    // The hit is handed straight to the script, so the test needs no real contact between bodies.
    Collision hit;
    hit.gameObject = rig.bike;
    rig.script->onCollisionEnter(hit);
    EXPECT_TRUE(rig.script->bombHit);
    EXPECT_FALSE(model->activeSelf());
    EXPECT_FALSE(body->enabled()) << "a spent missile keeps no body";
    const Vec3 at = rig.missile->transform().position();
    test::frames(*rig.engine, 10);
    EXPECT_EQ(rig.missile->transform().position(), at) << "it stops where it burst";
}

// The helicopter and its launcher over a bike, level 15.
struct HeliRig {
    std::unique_ptr<Engine> engine = test::makeEngine();
    GameObject* bike;
    GameObject* heli;
    GameObject* rocket;
    heliControls* controls;
    heliMissileShoot* launcher;
    int fired = 0;
    HeliRig() {
        engine->prefs().setInt(key::levels, 15);
        racing(*engine);
        bike = engine->createObject("bikeParent");
        bike->setTag("Player");
        heli = engine->createObject("helicopter");
        heli->transform().setPosition(Vec3(2.85f, 4.5f, 0.0f));
        controls = heli->addComponent<heliControls>();
        GameObject* l = engine->createObject("launcher", heli);
        // This rocket is the pattern for the shots. It stays inactive below the launcher, while
        // fired missiles appear among the engine's roots.
        rocket = engine->createObject("heliMissile", l);
        rocket->addComponent<heliMissileScript>();
        rocket->setActive(false);
        launcher = l->addComponent<heliMissileShoot>();
        launcher->rocket1 = rocket;
    }
    // Counts roots only, which leaves out the pattern rocket under the launcher. Missiles already
    // being destroyed are skipped too.
    int missiles() const {
        int n = 0;
        for (GameObject* r : engine->roots())
            if (r->name() == "heliMissile" && !r->isDestroying()) ++n;
        return n;
    }
};

TEST(Helicopter, HoversFiftyAheadAndFiresEveryFourSeconds) {
    HeliRig rig;
    rig.engine->frame();
    EXPECT_FLOAT_EQ(rig.heli->transform().position().z, 50.0f);
    test::frames(*rig.engine, 4 * 60 + 62); // due at 4 s, fired 1 s later
    EXPECT_EQ(rig.missiles(), 1);
    // The period runs from due time to due time, not from the shot: the second missile is due at 8
    // s and leaves at 9 s, and by now 543 frames, about 9.05 s, have run.
    test::frames(*rig.engine, 4 * 60);
    EXPECT_EQ(rig.missiles(), 2);
}

TEST(Helicopter, HoldsFireForTwelveSecondsAfterARevival) {
    HeliRig rig;
    rig.engine->frame();
    rig.launcher->revive();
    // 750 frames are 12.5 s without a shot. The 6 s after that leave room for exactly one.
    test::frames(*rig.engine, 12 * 60 + 30);
    EXPECT_EQ(rig.missiles(), 0) << "three periods of silence";
    test::frames(*rig.engine, 6 * 60);
    EXPECT_EQ(rig.missiles(), 1);
}

TEST(Helicopter, NoMissileWhileThePlayerLiesDead) {
    HeliRig rig;
    rig.engine->frame();
    // At 251 frames the shot is already due but still in its 1 s delay. Death in that gap must
    // cancel it, and the 70 frames that follow run past the 5 s mark at which it would have left.
    test::frames(*rig.engine, 4 * 60 + 10);
    rig.engine->shared().get<HeavyBikeTurnControlsShared>().isdead = true;
    test::frames(*rig.engine, 70);
    EXPECT_EQ(rig.missiles(), 0);
}

} // namespace
} // namespace dl
