#include "player/revivePlayer.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "opponents/newLevelHarley.h"
#include "player/Reach.h"
#include "player/heavyBikeTurns.h"
#include "player/revivalCountdown.h"
#include "profile/Consumables.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/endlessmodeGraphics.h"
#include "world/camFollow.h"

namespace dl {

namespace {

void unpauseListener(Engine& e) {
    if (AudioBackend* a = e.audio()) a->setListenerPaused(false);
}

} // namespace

GameObject* revivePlayer::bikeRoot() const { return gameObject()->root(); }

void revivePlayer::start() {
    if (auto* bike = reach::typedOn<heavyBikeTurns>(bikeRoot(), "heavyBikeTurns"); bike && bike->player) player = bike->player.get();
    if (!cameraview) cameraview = bikeRoot()->findChild("cameraPoint");
    if (!cameraview) cameraview = bikeRoot();
    if (!gameOverMode) gameOverMode = engine().findObjectOfType<endlessmodeGraphics>(true);
    if (!weaponAIScript) weaponAIScript = reach::inTree(bikeRoot(), "weaponAI");
    if (!jeepControls) jeepControls = engine().findComponentByTypeName("Rocketshoot");
}

void revivePlayer::hideOffer() {
    if (Image* ring = imageRefill.get())
        if (GameObject* parent = ring->gameObject()->parent()) parent->setActive(false);
    if (GameObject* panel = bundlePanel.get()) panel->setActive(false);
}

void revivePlayer::setFollow(const Ref<GameObject>& opponent, bool on) {
    if (GameObject* o = opponent.get())
        if (auto* pursuit = o->root()->getComponentInChildren<newLevelHarley>(true)) pursuit->FollowPlayer = on;
}

void revivePlayer::reStartPlayer() {
    Engine& e = engine();
    unpauseListener(e);
    int level = e.prefs().getInt(key::levels);
    // The helicopter's launcher sits in a hurdle set that is only switched on in its levels.
    if ((level == 15 || level == 16) && !heliMissileScript) heliMissileScript = e.findComponentByTypeName("heliMissileShoot");
    if (level == 15 || level == 16) reach::call(heliMissileScript.get(), "revive");
    if (level == 7 || level == 8) reach::call(jeepControls.get(), "revive");
    hideOffer();

    GameObject* bike = bikeRoot();
    Transform& bt = bike->transform();
    bt.setPosition(bt.position() + Vec3(0.0f, 0.0f, kForward));

    e.shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Idle;
    if (Image* ring = imageRefill.get()) {
        ring->setFillAmount(0.0f);
        if (auto* countdown = ring->gameObject()->getComponent<revivalCountdown>()) countdown->revivalStart();
    }
    e.time().timeScale = 1.0f;
    e.time().fixedDeltaTime = 0.02f;

    if (GameObject* cam = MainCamera.get())
        if (auto* follow = reach::typedOn<camFollow>(cam, "camFollow")) {
            follow->target = cameraview.get();
            follow->player = cameraview.get();
        }

    setFollow(leftBike, false);
    setFollow(rightBike, false);
    e.shared().get<HeavyBikeTurnsShared>().isdead = false;
    if (auto* motion = reach::typedOn<heavyBikeTurns>(bike, "heavyBikeTurns")) {
        motion->counter = 0;
        motion->call("revivalStart");
    }
    float z = bt.position().z;
    for (auto [o, x] : {std::pair{&leftBike, kLeftX}, std::pair{&rightBike, kRightX}})
        if (GameObject* g = o->get()) {
            Transform& t = g->root()->transform();
            t.setPosition(Vec3(x, t.position().y, z - kOpponentsBack));
        }
    invoke("startFollow", kFollowDelay);

    if (GameObject* r = player.get()) {
        if (r->name().find("Fatguy") != std::string::npos) reach::call(reach::inTree(r, "turnLevelcontrols"), "revivalStart");
        else reach::call(reach::inTree(r, "heavyBikeTurnControls"), "RevivalStart");
    }
    reach::call(weaponAIScript.get(), "revive");
}

void revivePlayer::startFollow() {
    float z = bikeRoot()->transform().position().z;
    GameObject* left = leftBike.get();
    if (!left) return;
    float y = left->root()->transform().position().y;
    for (auto [o, x] : {std::pair{&leftBike, kLeftX}, std::pair{&rightBike, kRightX}})
        if (GameObject* g = o->get()) g->root()->transform().setPosition(Vec3(x, y, z - kOpponentsReturn));
    setFollow(leftBike, true);
    setFollow(rightBike, true);
}

void revivePlayer::revival() {
    const std::string& scene = engine().scenes().activeSceneName();
    engine().scenes().loadScene(scene.empty() ? std::string("desert") : scene);
}

void revivePlayer::closeBundleFtn() {
    unpauseListener(engine());
    hideOffer();
    engine().shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::GameOver;
    if (endlessmodeGraphics* m = gameOverMode.get()) m->gameOverFtn();
}

void revivePlayer::useHelmet() {
    Preferences& prefs = engine().prefs();
    if (engine().shared().get<EndlessmodeGraphicsShared>().gameMode != game_mode::Revival) return;
    int helmets = prefs.getInt(key::helmets);
    if (helmets <= 0) return;
    prefs.setInt(key::helmets, helmets - 1);
    prefs.setInt(key::helmetUsed, saturatingAdd(prefs.getInt(key::helmetUsed), 1));
    prefs.flush();
    reStartPlayer();
}

DL_COMPONENT(revivePlayer) {
    b.field("player", &revivePlayer::player)
        .field("MainCamera", &revivePlayer::MainCamera)
        .field("cameraview", &revivePlayer::cameraview)
        .field("leftBike", &revivePlayer::leftBike)
        .field("rightBike", &revivePlayer::rightBike)
        .field("imageRefill", &revivePlayer::imageRefill)
        .field("bundlePanel", &revivePlayer::bundlePanel)
        .field("gameOverMode", &revivePlayer::gameOverMode)
        .field("weaponAIScript", &revivePlayer::weaponAIScript)
        .field("heliMissileScript", &revivePlayer::heliMissileScript)
        .field("jeepControls", &revivePlayer::jeepControls)
        .op("reStartPlayer", &revivePlayer::reStartPlayer)
        .op("revival", &revivePlayer::revival)
        .op("closeBundleFtn", &revivePlayer::closeBundleFtn)
        .op("startFollow", &revivePlayer::startFollow)
        .op("useHelmet", &revivePlayer::useHelmet);
}

} // namespace dl
