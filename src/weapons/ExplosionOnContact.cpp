/*
 * Breaks a model into loose physics pieces, then changes their drag on a timer. Both start() and
 * contact with an object named "Ground" lead to Explode(), which detaches and prepares the parts
 * before starting Tweakvelocity().
 */
#include "weapons/ExplosionOnContact.h"

#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"

namespace dl {

void ExplosionOnContact::start() { explodeHere(); }

void ExplosionOnContact::explodeHere() { Explode(transform().position()); }

void ExplosionOnContact::onCollisionEnter(const Collision& c) {
    if (c.gameObject && c.gameObject->name() == "Ground") explodeHere();
}

void ExplosionOnContact::Explode(const Vec3&) {
    for (const auto& ref : ObjectsParts) {
        GameObject* part = ref.get();
        // A detached part has no parent, so a repeated explosion skips pieces already loose and
        // does not set their bodies up again.
        if (!part || !part->parent()) continue;
        part->transform().setParent(nullptr, true);
        if (!part->getComponent<Collider>()) part->addComponent<BoxCollider>();
        auto* rb = part->getComponent<Rigidbody>();
        if (!rb) rb = part->addComponent<Rigidbody>();
        rb->setUseGravity(true);
        rb->setMass(gMass);
        rb->setDrag(gDrag);
        rb->setAngularDrag(gAngularDrag);
        rb->setMaxAngularVelocity(gMaxAngularVelocity);
    }
    startRoutine(Tweakvelocity(), "Tweakvelocity");
}

Routine ExplosionOnContact::Tweakvelocity() {
    // With a delay of 0.5, the first part gets the raised drag at 0.5 s and loses it at 1.0 s,
    // just as the second gets it; the third has it from 1.5 s to 2.0 s. Parts without a body take
    // no time.
    co_await seconds(DragChangeDelay);
    for (const auto& ref : ObjectsParts) {
        GameObject* part = ref.get();
        auto* rb = part ? part->getComponent<Rigidbody>() : nullptr;
        if (!rb) continue;
        rb->setDrag(PostExplosionDrag);
        rb->setAngularDrag(PostExplosionAngularDrag);
        co_await seconds(DragChangeDelay);
        // The part may have gone during the wait, and rb was fetched before it, so the reference
        // is checked again before rb is used.
        if (!ref.get()) continue;
        rb->setDrag(0.0f);
        rb->setAngularDrag(0.0f);
    }
}

DL_COMPONENT(ExplosionOnContact) {
    b.field("ObjectsParts", &ExplosionOnContact::ObjectsParts)
        .field("DragChangeDelay", &ExplosionOnContact::DragChangeDelay)
        .field("MetallicMat", &ExplosionOnContact::MetallicMat)
        .field("gMass", &ExplosionOnContact::gMass)
        .field("gAngularDrag", &ExplosionOnContact::gAngularDrag)
        .field("gDrag", &ExplosionOnContact::gDrag)
        .field("gMaxAngularVelocity", &ExplosionOnContact::gMaxAngularVelocity)
        .field("PostExplosionDrag", &ExplosionOnContact::PostExplosionDrag)
        .field("PostExplosionAngularDrag", &ExplosionOnContact::PostExplosionAngularDrag)
        .op("Explode", &ExplosionOnContact::explodeHere);
}

} // namespace dl
