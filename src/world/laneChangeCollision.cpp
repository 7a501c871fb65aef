/*
 * Cancels the lane change of the car it belongs to when an object with a player tag touches this
 * collider.
 */
#include "world/laneChangeCollision.h"

#include "engine/core/Reflection.h"
#include "world/WorldLinks.h"
#include "world/newLevelCarMove.h"

namespace dl {

void laneChangeCollision::onTriggerEnter(const Collision& other) {
    GameObject* o = other.gameObject;
    if (!o) return;
    // Contains "Player" covers "PlayerAttack" as well.
    if (!world::contains(o->tag(), "Player")) return;
    // The mover sits on this object or above it. Both directions are cleared, so it does not
    // matter which one was under way.
    if (auto* car = gameObject()->getComponentInParent<newLevelCarMove>()) {
        car->movingLeft = false;
        car->movingRight = false;
    }
}

DL_COMPONENT(laneChangeCollision) {}

} // namespace dl
