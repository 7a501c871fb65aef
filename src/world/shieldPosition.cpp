/*
 * Copies the bike's position onto an effect in lateUpdate, after the frame's ordinary updates, so
 * the effect does not trail behind.
 */
#include "world/shieldPosition.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "race/RaceLinks.h"

namespace dl {

void shieldPosition::start() {
    if (!bike) bike = RaceLinks::bike(engine());
    // Decided by the exact object name, replacing whatever value the field held before.
    isCoins = gameObject()->name() == "coin collect Effect";
}

void shieldPosition::lateUpdate() {
    GameObject* b = bike.get();
    if (!b) return;
    Vec3 p = b->transform().position();
    if (isCoins) p.x = transform().position().x;
    transform().setPosition(p);
}

DL_COMPONENT(shieldPosition) {
    b.field("bike", &shieldPosition::bike).field("isCoins", &shieldPosition::isCoins);
}

} // namespace dl
