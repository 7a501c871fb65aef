/*
 * Throws its object along the road at the rider's first touch, by trigger or collision, and
 * switches it off by timer.
 */
#include "world/hurdleflew.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "world/WorldLinks.h"

namespace dl {

void hurdleflew::onTriggerEnter(const Collision& other) {
    if (!forceonce || !other.gameObject) return;
    const std::string& tag = other.gameObject->tag();
    if (tag != "Player" && tag != "PlayerAttack") return;
    // Latched before the throw, so further contacts neither push it again nor queue a second
    // disable.
    forceonce = false;
    world::throwAlongRoad(gameObject(), 100.0f);
    invoke("disable", 3.0f);
}

void hurdleflew::disable() { gameObject()->setActive(false); }

DL_COMPONENT(hurdleflew) { b.field("forceonce", &hurdleflew::forceonce).op("disable", &hurdleflew::disable); }

} // namespace dl
