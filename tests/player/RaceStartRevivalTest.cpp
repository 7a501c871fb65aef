// The opening fly-by over consecutive races of one game, the health bar
// during the race, the revival countdown on real time, revival in place with
// a helmet, and the reload when no helmet is left.
#include <gtest/gtest.h>

#include <cmath>

#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "engine/animation/Animation.h"
#include "engine/core/Preferences.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "player/playerHealthBar.h"
#include "player/revivePlayer.h"
#include "player/startAnimation.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "support/TestEngine.h"
#include "world/camFollow.h"
#include "world/heliControls.h"

namespace dl {
namespace {

std::unique_ptr<Engine> raceGame(int level = 1) {
    GameSetup setup;
    setup.memoryProfile = true;
    std::string err;
    auto e = createGame(setup, err);
    EXPECT_TRUE(e) << err;
    prepareRace(*e, level, 1);
    err = e->scenes().loadSceneNow("desert");
    EXPECT_EQ(err, "");
    return e;
}

// The rider's start routine asks for the fly-by; without one in the scene, ask for it here.
void startFlyBy(Engine& e) {
    test::frames(e, 5);
    GameObject* cam = e.findPath("flyByRig/AnimationCamera");
    if (!cam) cam = e.findPath("bikeParent/flyByRig/AnimationCamera");
    ASSERT_TRUE(cam);
    auto* anim = cam->getComponent<Animation>();
    ASSERT_TRUE(anim);
    if (!anim->isPlaying()) cam->getComponent<startAnimation>()->startanimating();
}

TEST(RaceStart, FlyBysRotateOverTheRacesOfOneGame) {
    auto e = raceGame();
    for (int race = 0; race < 4; ++race) {
        if (race > 0) ASSERT_EQ(e->scenes().loadSceneNow("desert"), "");
        startFlyBy(*e);
        int expected = race % 3 + 1;
        EXPECT_EQ(e->shared().get<StartAnimationShared>().counter, expected);
        GameObject* cam = e->findWithTag("Player")->root()->findChild("flyByRig/AnimationCamera");
        ASSERT_TRUE(cam) << "the rig rides with the bike";
        const char* clip = startAnimation::flyBy(expected).clip;
        EXPECT_TRUE(cam->getComponent<Animation>()->isPlaying(clip)) << clip;
        EXPECT_FLOAT_EQ(cam->getComponent<Animation>()->clipLength(clip), startAnimation::kLength);
        EXPECT_FALSE(e->shared().get<TiltControlShared>().startTiltAfterCam);
    }
}

TEST(RaceStart, ControlsComeBackWhenTheFlyByEnds) {
    auto e = raceGame();
    startFlyBy(*e);
    GameObject* cam = e->findPath("bikeParent/flyByRig/AnimationCamera");
    GameObject* chase = e->findPath("Main Camera");
    ASSERT_TRUE(cam && chase);
    EXPECT_FALSE(chase->activeSelf());
    EXPECT_FALSE(e->findPath("HUD/healthBar")->activeSelf());
    // Game time, not frames: a ramp under the fly-by slows the clock it runs on.
    const double started = e->time().time;
    for (int f = 0; f < 60 * 40 && !e->shared().get<TiltControlShared>().startTiltAfterCam; ++f) e->frame();
    EXPECT_TRUE(e->shared().get<TiltControlShared>().startTiltAfterCam);
    EXPECT_NEAR(e->time().time - started, startAnimation::kLength, 0.1);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_TRUE(chase->activeSelf());
    EXPECT_TRUE(e->findPath("HUD/healthBar")->activeSelf());
    // From here the follower holds the tilt of whatever view is on (a ramp's, if one is under the bike).
    EXPECT_NEAR(chase->transform().eulerAngles().x, chase->getComponent<camFollow>()->Angle, 0.5f);
}

// The HUD reads the bike's body: its speed in Km/h (units per second x 7.5)
// and the distance still to ride to the level's finish, which it placed.
TEST(HealthBar, ShowsTheBodySpeedAndTheDistanceToTheFinish) {
    auto e = raceGame(2);
    test::frames(*e, 60 * 10); // past the fly-by, at cruising speed
    GameObject* hud = e->findPath("HUD/healthBar");
    ASSERT_TRUE(hud && hud->activeSelf());
    auto* bar = hud->getComponent<playerHealthBar>();
    GameObject* bike = e->findWithTag("Player")->root();
    auto* body = bike->getComponent<Rigidbody>();
    ASSERT_TRUE(bar && body);

    EXPECT_FLOAT_EQ(bar->levelClearLoc, -250.0f);
    EXPECT_NEAR(e->findPath("finishLine")->transform().position().z, -250.0f, 1e-3f);
    EXPECT_GT(body->speed(), 5.0f) << "the bike rides";
    EXPECT_FLOAT_EQ(bar->speed, std::nearbyint(body->speed() * playerHealthBar::kSpeedToKmh));
    float riderZ = bar->target->transform().position().z;
    EXPECT_FLOAT_EQ(bar->distance, std::nearbyint(-250.0f - riderZ));
    EXPECT_FLOAT_EQ(bar->healthSlider->value, 3.0f);

    bar->UpdateDistance();
    EXPECT_EQ(bar->distanceText->text, std::to_string(int(bar->distance)) + " m");
    EXPECT_EQ(bar->speedText->text, std::to_string(int(bar->speed)) + "Km/h");
}

TEST(Revival, CountdownRunsOnRealTimeWhateverTheTimeScale) {
    auto e = raceGame();
    test::frames(*e, 10);
    GameObject* offer = e->findPath("revivalOffer");
    auto* ring = e->findPath("revivalOffer/ring")->getComponent<Image>();
    auto& race = e->shared().get<EndlessmodeGraphicsShared>();
    race.gameMode = game_mode::Revival;
    offer->setActive(true);
    e->time().timeScale = 0.2f;
    test::frames(*e, 300); // five real seconds
    EXPECT_NEAR(ring->fillAmount, 0.5f, 0.02f);
    EXPECT_EQ(race.gameMode, game_mode::Revival);
    test::frames(*e, 290);
    EXPECT_EQ(race.gameMode, game_mode::Revival);
    test::frames(*e, 15);
    EXPECT_EQ(race.gameMode, game_mode::GameOver);
    EXPECT_FALSE(offer->activeSelf());
}

TEST(Revival, ACountdownOpenedLateStartsFromAnEmptyRing) {
    auto e = raceGame();
    test::frames(*e, 1200); // twenty seconds of race before the first death
    auto& race = e->shared().get<EndlessmodeGraphicsShared>();
    race.gameMode = game_mode::Revival;
    e->findPath("revivalOffer")->setActive(true);
    test::frames(*e, 2);
    EXPECT_EQ(race.gameMode, game_mode::Revival);
    EXPECT_LT(e->findPath("revivalOffer/ring")->getComponent<Image>()->fillAmount, 0.01f);
}

TEST(Revival, AHelmetRevivesInPlaceAndKeepsTheRaceCounters) {
    auto e = raceGame();
    test::frames(*e, 10);
    SharedState& s = e->shared();
    auto& bike = s.get<HeavyBikeTurnsShared>();
    auto& race = s.get<EndlessmodeGraphicsShared>();
    GameObject* root = e->findWithTag("Player")->root();
    bike.score = 120;
    bike.coins = 7;
    bike.coinCash = 70;
    bike.opponentCrashedCash = 50;
    race.crashedOpponent = 2;
    bike.isdead = true;
    race.gameMode = game_mode::Revival;
    e->prefs().setInt(key::helmets, 2);
    e->findPath("revivalOffer")->setActive(true);
    e->time().timeScale = 0.2f;
    float z = root->transform().position().z;

    root->getComponent<revivePlayer>()->useHelmet();
    EXPECT_NEAR(root->transform().position().z, z + revivePlayer::kForward, 1e-3f);
    EXPECT_EQ(race.gameMode, game_mode::Idle);
    EXPECT_FALSE(bike.isdead);
    EXPECT_FLOAT_EQ(e->time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(e->time().fixedDeltaTime, 0.02f);
    EXPECT_EQ(e->prefs().getInt(key::helmets), 1);
    EXPECT_EQ(e->prefs().getInt(key::helmetUsed), 1);
    EXPECT_FALSE(e->findPath("revivalOffer")->activeSelf());
    EXPECT_EQ(bike.score, 120);
    EXPECT_EQ(bike.coins, 7);
    EXPECT_EQ(bike.coinCash, 70);
    EXPECT_EQ(bike.opponentCrashedCash, 50);
    EXPECT_EQ(race.crashedOpponent, 2);
    test::frames(*e, 3);
    EXPECT_EQ(race.gameMode, game_mode::Idle);
}

// Revived under the helicopter, the rider gets its pause: the launcher's due
// shot is dropped and the helicopter holds fire.
TEST(Revival, AHelmetSilencesTheHelicopter) {
    auto e = raceGame(15);
    test::frames(*e, 10);
    SharedState& s = e->shared();
    auto& heli = s.get<HeliControlsShared>();
    Component* launcher = e->findComponentByTypeName("heliMissileShoot");
    ASSERT_NE(launcher, nullptr) << "level 15 flies the helicopter";
    launcher->invoke("Shoot", 1.0f);
    heli.heliMove = true;
    s.get<HeavyBikeTurnsShared>().isdead = true;
    s.get<EndlessmodeGraphicsShared>().gameMode = game_mode::Revival;
    e->prefs().setInt(key::helmets, 1);

    e->findWithTag("Player")->root()->getComponent<revivePlayer>()->useHelmet();
    EXPECT_TRUE(heli.revive);
    EXPECT_FALSE(heli.heliMove);
    EXPECT_FALSE(launcher->isInvoking("Shoot"));
}

TEST(Revival, WithoutAHelmetTheRaceReloadsAtOnce) {
    auto e = raceGame();
    test::frames(*e, 10);
    auto& race = e->shared().get<EndlessmodeGraphicsShared>();
    race.reviveCounter = 1; // not the first death: no gift
    e->prefs().setInt(key::helmets, 0);
    std::uint64_t loads = e->scenes().loadCount();
    race.gameMode = game_mode::Revival;
    e->findComponentByTypeName("endlessmodeGraphics")->call("revivePlayer");
    test::frames(*e, 1);
    EXPECT_EQ(e->scenes().loadCount(), loads + 1);
}

} // namespace
} // namespace dl
