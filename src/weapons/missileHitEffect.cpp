/*
 * Throws a piece of debris by giving its Rigidbody a random velocity and a separately drawn force.
 * Both are set once in start, and an object without a Rigidbody stays as it is.
 */
#include "weapons/missileHitEffect.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"

namespace dl {

void missileHitEffect::start() {
    auto* rb = gameObject()->getComponent<Rigidbody>();
    if (!rb) return;
    Random& r = engine().random();
    // Integers: 1..3 sideways and along, 2..5 up.
    auto draw = [&r] { return Vec3(float(r.range(1, 4)), float(r.range(2, 6)), float(r.range(1, 4))); };
    rb->setVelocity(draw());
    rb->addForce(draw(), ForceMode::Force);
}

DL_COMPONENT(missileHitEffect) {}

} // namespace dl
