/*
 * Switches its object off once the player's z is at least 10 beyond its own. Without a player it
 * stays on.
 */
#include "world/gangster_hide.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "race/RaceLinks.h"

namespace dl {

void gangster_hide::start() {
    if (!player) player = RaceLinks::bike(engine());
}

void gangster_hide::update() {
    GameObject* p = player.get();
    if (p && p->transform().position().z - transform().position().z >= 10.0f) gameObject()->setActive(false);
}

DL_COMPONENT(gangster_hide) { b.field("player", &gangster_hide::player); }

} // namespace dl
