/*
 * Moves the player's missile forward and wrecks the traffic car it touches. The weapon code raises
 * a shared flag at launch, which update consumes to start the missile's lifetime. All contact
 * callbacks lead to explodeCar, which finds the car's holder, swaps the body for the wreck and
 * hides the missile.
 */
#include "weapons/missileScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "player/cameraShake.h"
#include "player/startMove.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "weapons/WeaponsShared.h"

namespace dl {

namespace {
constexpr int kTrafficLayer = 14;
}

void missileScript::awake() { engine().shared().get<MissileScriptShared>().enabled = false; }

void missileScript::update() {
    auto& s = engine().shared().get<MissileScriptShared>();
    // The flag is used up at once, so the lifetime restarts once per launch. Cancelling first
    // keeps a timer from the previous shot from hiding this one early.
    if (s.enabled) {
        cancelInvoke("hide");
        invoke("hide", kLife);
        s.enabled = false;
    }
    transform().translate(Vec3(0.0f, 0.0f, kSpeed * engine().time().deltaTime), true);
}

void missileScript::hide() { gameObject()->setActive(false); }

void missileScript::touched(const Collision& c) {
    if (c.gameObject && c.gameObject->layer() == kTrafficLayer) explodeCar(c.gameObject);
}

void missileScript::explodeCar(GameObject* struck) {
    if (!struck) return;
    // Expected nesting is holder, body, struck part, with startMove on the holder.
    GameObject* body = struck->parent();
    GameObject* holder = body ? body->parent() : nullptr;
    auto* move = holder ? holder->getComponent<startMove>() : nullptr;
    if (!move && body) {
        // The car's own body touched first: its parent holds the car.
        if ((move = body->getComponent<startMove>())) {
            holder = body;
            body = struck;
        }
    }
    // One contact can arrive through several callbacks, and missileHit makes sure the car is
    // counted only once.
    if (!move || move->missileHit) return;
    auto& weapons = engine().shared().get<WeaponAIShared>();
    if (weapons.noOfCarsHit > 0) weapons.noOfCarsHit -= 1;
    GameObject* b = bike ? bike.get() : engine().findWithTag("Player");
    if (b && engine().prefs().getInt(key::SoundOff) == 0)
        if (auto* a = b->root()->getComponent<AudioSource>()) a->playOneShot(explosionSound);
    move->missileHit = true;
    // Child 1 of the holder is the wreck that replaces the body.
    if (GameObject* wreck = holder->child(1)) wreck->setActive(true);
    body->setActive(false);
    if (cameraShake* shaker = cameraShakeScript.get()) shaker->shake(0.1f, 0.1f);
    // The pending timer is dropped because the missile is hidden right here.
    cancelInvoke("hide");
    hide();
}

DL_COMPONENT(missileScript) {
    b.field("cameraShakeScript", &missileScript::cameraShakeScript)
        .field("explosionSound", &missileScript::explosionSound)
        .field("bike", &missileScript::bike)
        .op("hide", &missileScript::hide);
}

} // namespace dl
