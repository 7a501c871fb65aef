/*
 * Runs the jeep fight: placement, approach, shadowing, damage and destruction. setUp places the
 * jeep and raises towardPlayer; update closes the gap until that flag drops, then ties the jeep's
 * z to the bike and lets rand steer its sideways drift. Weapons store their name in the shared
 * gunName and then call onFire, which lowers health and ends in explode. Hiding enemyCar there
 * also stops update.
 */
#include "world/jeepControl.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "player/heavyBikeTurnControls.h"
#include "player/turnLevelcontrols.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"

namespace dl {

// An unknown or empty name costs no health, though onFire still plays the hit sound and shows the
// flash.
int jeepControl::damageOf(const std::string& gun) {
    if (gun == "pistol") return 1;
    if (gun == "shotgun") return 2;
    if (gun == "missile") return 3;
    return 0;
}

// Bands are 8 and up, 6 to 7, 3 to 5, and below 3, negatives included. Three missiles from full
// health give 7, 4 and 1, so new9, new1 and new0 in turn.
const std::string& jeepControl::barTexture(int h) const {
    if (h >= 8) return new13;
    if (h >= 6) return new9;
    if (h >= 3) return new1;
    return new0;
}

void jeepControl::setBar(const std::string& texture) {
    if (GameObject* bar = healthBar.get())
        if (auto* r = bar->getComponentInChildren<MeshRenderer>(true)) r->setTexture(texture);
}

// Runs from both awake and start, so it must stand repetition: the bike is looked up only if
// unset, while health, position and bar are set afresh.
void jeepControl::setUp() {
    levelNumber = world::level(engine());
    if (!playerBike) playerBike = RaceLinks::bike(engine());
    if (!activeInLevel(levelNumber)) {
        world::show(enemyCar, false);
        world::show(shieldPickup, false);
        world::show(healthBar, false);
        return;
    }
    health = kFullHealth;
    GameObject* car = enemyCar.get();
    GameObject* bike = playerBike.get();
    // Only z is changed, so the jeep keeps its lane and height: a bike at z 10 puts it at 215.
    if (car && bike) {
        Vec3 p = car->transform().position();
        car->transform().setPosition(Vec3(p.x, p.y, bike->transform().position().z + kStartAhead));
    }
    engine().shared().get<JeepControlShared>().towardPlayer = true;
    world::show(enemyCar, true);
    world::show(shieldPickup, true);
    world::show(healthBar, true);
    setBar(new13);
}

void jeepControl::awake() { setUp(); }

// Repeating setUp measures the head start from where the bike stands by now, not from its place
// during awake.
void jeepControl::start() {
    setUp();
    rider_.resolve(engine());
    levelID = rider_.bikeNo() == 0 ? 3 : 2;
    GameObject* bike = playerBike.get();
    if (bike && !heavyBike) heavyBike = bike->getComponentInChildren<heavyBikeTurnControls>(true);
    if (bike && !harleyBike) harleyBike = bike->getComponentInChildren<turnLevelcontrols>(true);
    if (!levelClear) levelClear = engine().findWithTag("Finish");
    check = true;
    // Time scale belongs to the whole engine, so this sets the pace of everything, not just of the
    // jeep.
    engine().time().timeScale = 1.0f;
    world::show(impactGameobject, false);
    world::show(explodedJeep, false);
}

void jeepControl::update() {
    if (!activeInLevel(levelNumber)) return;
    SharedState& s = engine().shared();
    if (!s.get<HandleArrowShared>().start || !s.get<EndlessmodeGraphicsShared>().idle()) return;
    GameObject* car = enemyCar.get();
    GameObject* bike = playerBike.get();
    // explode switches the car off, and this check then ends the chase.
    if (!car || !bike || !car->activeInHierarchy()) return;
    playerCrashed = rider_.crashed();
    playerDead = rider_.dead();
    const float dt = engine().time().deltaTime;
    Transform& t = car->transform();
    // towardPlayer is left untouched here. A jeep that was shadowing is therefore put straight
    // back to 20 ahead on the first frame after the rider recovers, however far it had pulled
    // away.
    if (playerCrashed || playerDead) {
        t.translate(Vec3(0.0f, 0.0f, kRetreatSpeed * dt));
        return;
    }
    JeepControlShared& js = s.get<JeepControlShared>();
    const float bikeZ = bike->transform().position().z;
    if (js.towardPlayer) {
        // With a fixed step of 0.02 this is 0.8 units a frame; the gap shrinks by that less
        // whatever the bike itself covers.
        t.translate(Vec3(0.0f, 0.0f, -kApproachSpeed * engine().time().fixedDeltaTime));
        if (t.position().z - bikeZ <= kShadowAhead) js.towardPlayer = false;
        return;
    }
    Vec3 p = t.position();
    // z is taken from the bike rather than moved by a speed, so the gap stays 20 at any pace; x is
    // kept for the weave.
    t.setPosition(Vec3(p.x, p.y, bikeZ + kShadowAhead));
    // check allows one pending rand at a time; rand opens it again, giving a new drift about once
    // a second.
    if (check) {
        check = false;
        invoke("rand", 1.0f);
    }
    // The flag is consumed here, and that frame passes without sideways movement.
    if (rocketHit_.get(engine())) {
        rocketHit_.set(engine(), false);
        return;
    }
    p = t.position();
    // The edges are tested before the drift is added, so a step may end slightly outside and is
    // pulled in next frame: 4.3 becomes 4.1, 1.1 becomes 1.25.
    if (p.x <= 1.2f) p.x = 1.25f;
    else if (p.x >= 4.25f) p.x = 4.1f;
    // A val of 0.05 moves the jeep 0.5 units a second, and the largest, 0.1, moves it 1.
    p.x += val * dt * 10.0f;
    t.setPosition(p);
}

void jeepControl::rand() {
    // The sign of the old drift picks the new one, so the jeep swings from side to side; from the
    // initial 0 it first heads toward lower x.
    val = val < 0.0f ? engine().random().range(0.02f, 0.1f) : engine().random().range(-0.1f, 0.0f);
    check = true;
}

// gunName must be written before this is called, since the damage is read from it.
void jeepControl::onFire() {
    if (health > 0) {
        world::playOn(playerBike.get(), hitSound);
        health -= damageOf(engine().shared().get<JeepControlShared>().gunName);
        setBar(barTexture(health));
        world::show(impactGameobject, true);
        // Restarting the timer keeps the flash on during rapid hits, until 0.25 s after the last
        // one.
        cancelInvoke("offEffect");
        invoke("offEffect", kFlashTime);
    }
    // Health may have gone below 0, as with a missile at 1 leaving -2, hence the comparison. A
    // later hit gets here too, and explode returns at once if the car is off.
    if (health <= 0) explode();
}

void jeepControl::offEffect() { world::show(impactGameobject, false); }

void jeepControl::explode() {
    GameObject* car = enemyCar.get();
    if (car && !car->activeSelf()) return; // already gone
    world::playOn(playerBike.get(), exploisionSound);
    if (GameObject* wreck = explodedJeep.get()) {
        // Detached before enemyCar is hidden, because a child of an inactive object would not be
        // seen.
        wreck->transform().setParent(nullptr, true);
        wreck->setActive(true);
    }
    const float z = car ? car->transform().position().z : transform().position().z;
    world::show(enemyCar, false);
    world::show(healthBar, false);
    // The record is written only if the distance value is still at least 1000 at the moment of
    // destruction.
    if (engine().shared().get<PlayerHealthBarShared>().Remainingdistance >= kAchievementDistance)
        engine().prefs().setString(key::fireStormDestroyed, "true");
    // x and y are fixed and only z follows the jeep: destroyed at z 520, it puts the finish at
    // 530.
    if (GameObject* marker = levelClear.get()) marker->transform().setPosition(Vec3(2.85f, -0.075f, z + 10.0f));
}

DL_COMPONENT(jeepControl) {
    using J = jeepControl;
    // rand and offEffect are also started by name through invoke, so these strings must match the
    // ones used there.
    b.field("enemyCar", &J::enemyCar)
        .field("playerBike", &J::playerBike)
        .field("health", &J::health)
        .field("levelNumber", &J::levelNumber)
        .field("levelID", &J::levelID)
        .field("heavyBike", &J::heavyBike)
        .field("harleyBike", &J::harleyBike)
        .field("playerCrashed", &J::playerCrashed)
        .field("playerDead", &J::playerDead)
        .field("val", &J::val)
        .field("check", &J::check)
        .field("healthBar", &J::healthBar)
        .field("new13", &J::new13)
        .field("new9", &J::new9)
        .field("new1", &J::new1)
        .field("new0", &J::new0)
        .field("shieldPickup", &J::shieldPickup)
        .field("impactGameobject", &J::impactGameobject)
        .field("hitSound", &J::hitSound)
        .field("exploisionSound", &J::exploisionSound)
        .field("explodedJeep", &J::explodedJeep)
        .field("levelClear", &J::levelClear)
        .op("onFire", &J::onFire)
        .op("explode", &J::explode)
        .op("offEffect", &J::offEffect)
        .op("rand", &J::rand);
}

DL_SHARED_GROUP(JeepControlShared, "jeepControl") {
    b.field("towardPlayer", &JeepControlShared::towardPlayer).field("gunName", &JeepControlShared::gunName);
}

} // namespace dl
