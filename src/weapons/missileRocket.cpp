/*
 * Flies a bomb rocket along its forward axis and turns its height into events: a burst with a
 * camera shake on the way down, then a return to the start once it is well below the road. The
 * once flag limits the height burst to one per fall, and reset arms it again. Touching the player
 * bursts it too, without the shake.
 */
#include "weapons/missileRocket.h"

#include "engine/runtime/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/Reflection.h"
#include "player/cameraShake.h"

namespace dl {

void missileRocket::start() {
    // The local position is stored, so reset puts the rocket back relative to its parent even if
    // the parent has moved since.
    Vec3 p = transform().localPosition();
    startingPosition_x = p.x;
    startingPosition_y = p.y;
    startingPosition_z = p.z;
    if (!camshakeScript) camshakeScript = engine().findObjectOfType<cameraShake>(true);
}

void missileRocket::burst() {
    if (GameObject* x = explotion.get()) x->setActive(true);
    if (ParticleSystem* ps = explosion.get()) ps->play();
    bombHit = true;
}

void missileRocket::update() {
    transform().translate(transform().forward() * (kSpeed * engine().time().deltaTime), true);
    const float y = transform().position().y;
    if (y <= kBurstHeight && once) {
        once = false;
        burst();
        if (cameraShake* s = camshakeScript.get()) s->shake(0.05f, 0.05f);
    }
    // The reset comes before the root is switched off, so the next activation begins at the start
    // position with the effects off.
    if (y <= kResetHeight) {
        reset();
        gameObject()->root()->setActive(false);
    }
}

void missileRocket::reset() {
    transform().setLocalPosition(Vec3(startingPosition_x, startingPosition_y, startingPosition_z));
    if (GameObject* x = explotion.get()) x->setActive(false);
    if (ParticleSystem* ps = explosion.get()) ps->stop();
    once = true;
}

void missileRocket::touched(const Collision& c) {
    if (c.gameObject && c.gameObject->compareTag("Player")) burst();
}

DL_COMPONENT(missileRocket) {
    b.field("bombHit", &missileRocket::bombHit)
        .field("once", &missileRocket::once)
        .field("explotion", &missileRocket::explotion)
        .field("explosion", &missileRocket::explosion)
        .field("startingPosition_x", &missileRocket::startingPosition_x)
        .field("startingPosition_y", &missileRocket::startingPosition_y)
        .field("startingPosition_z", &missileRocket::startingPosition_z)
        .field("camshakeScript", &missileRocket::camshakeScript)
        .op("reset", &missileRocket::reset);
}

} // namespace dl
