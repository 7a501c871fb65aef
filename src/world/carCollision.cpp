/*
 * Reacts when another traffic object touches this car from behind: the car's holder is shifted
 * along z and switched off after a delay. Collision and trigger contacts both pass through
 * rearEnd(), and holderOf() finds the object to move.
 */
#include "world/carCollision.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "world/WorldLinks.h"
#include "world/newLevelCarMove.h"

namespace dl {

namespace {
GameObject* holderOf(GameObject* o) {
    // The collider may sit on the car body or below it; the holder is the body's parent.
    for (GameObject* g = o; g; g = g->parent())
        if (g->getComponent<newLevelCarMove>()) return g->parent() ? g->parent() : g;
    return o->parent() ? o->parent() : o;
}
} // namespace

void carCollision::rearEnd(const Collision& other) {
    GameObject* o = other.gameObject;
    if (!o || o->layer() != newLevelCarMove::kTrafficLayer) return;
    if (!world::contains(o->name(), "Car") && !world::contains(o->name(), "barrel")) return;
    // Only the car in front reacts. At z 50 with the other at 45 the difference is 5 and it moves;
    // seen the other way round, -5 returns here.
    if (transform().position().z - o->transform().position().z <= 0.0f) return;
    holderOf(gameObject())->transform().translate(Vec3(0.0f, 0.0f, -newLevelCarMove::kRammedBack));
    invoke("disable", kDisableDelay);
}

void carCollision::disable() { holderOf(gameObject())->setActive(false); }

DL_COMPONENT(carCollision) { b.op("disable", &carCollision::disable); }

} // namespace dl
