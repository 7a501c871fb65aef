/*
 * Gives the fragment's Rigidbody a random velocity and then a random force, with a separate roll
 * for each axis; without a Rigidbody nothing happens.
 */
#include "world/brokenCrate.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"

namespace dl {

void brokenCrate::start() {
    auto* rb = gameObject()->getComponent<Rigidbody>();
    if (!rb) return;
    Random& r = engine().random();
    auto roll = [&] { return float(r.range(1, 7)); };
    Vec3 v(roll(), roll(), roll());
    rb->setVelocity(v);
    Vec3 f(roll(), roll(), roll());
    rb->addForce(f);
}

DL_COMPONENT(brokenCrate) {}

} // namespace dl
