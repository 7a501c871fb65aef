/*
 * Knocks an object away once the player comes near or touches it, then switches it off. update()
 * checks the distance, the two contact callbacks check the tag, and all of them end in
 * DestroyIt(), where the once flag lets only the first through.
 */
#include "weapons/Hit.h"

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "profile/RaceSharedState.h"

namespace dl {

void Hit::start() {
    if (!player) player = engine().findWithTag("Player");
}

void Hit::update() {
    GameObject* p = player.get();
    if (!p || !once) return;
    const Vec3 d = transform().position() - p->transform().position();
    const float distance = glm::length(d);
    // Boosting widens the reach and drops the sideways limit: an object 4 away and 0.5 to the side
    // breaks only under boost.
    if (engine().shared().get<HeavyBikeTurnsShared>().boostbool) {
        if (distance < kBoostReach) DestroyIt();
    } else if (distance < kReach && d.x > -kSideReach && d.x < kSideReach) {
        DestroyIt();
    }
}

void Hit::onCollisionEnter(const Collision& c) {
    if (c.gameObject && c.gameObject->compareTag("Player")) DestroyIt();
}

void Hit::onTriggerEnter(const Collision& c) {
    if (c.gameObject && c.gameObject->compareTag("Player")) DestroyIt();
}

void Hit::DestroyIt() {
    if (!once) return;
    once = false;
    auto* rb = gameObject()->getComponent<Rigidbody>();
    if (!rb) rb = gameObject()->addComponent<Rigidbody>();
    // An existing body may be kinematic or constrained, which would hold the object against the
    // velocities set below.
    rb->setKinematic(false);
    rb->setConstraints(FreezeNone);
    // The bike passes through its trigger, so give it the shove a solid hit would.
    Random& r = engine().random();
    rb->setVelocity(Vec3(r.range(-2.0f, 2.0f), kKnockUp, kKnockAhead));
    rb->setAngularVelocity(Vec3(r.range(-6.0f, 6.0f), r.range(-6.0f, 6.0f), r.range(-6.0f, 6.0f)));
    invoke("disable", kGoneAfter);
}

void Hit::disable() { gameObject()->setActive(false); }

DL_COMPONENT(Hit) {
    b.field("player", &Hit::player).field("once", &Hit::once).op("DestroyIt", &Hit::DestroyIt).op("disable", &Hit::disable);
}

} // namespace dl
