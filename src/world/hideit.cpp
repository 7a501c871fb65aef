/*
 * Compares its own z with the rider's each frame and, once it has fallen just behind, switches its
 * object off through a delayed disable.
 */
#include "world/hideit.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"

namespace dl {

void hideit::start() {
    if (!player) player = RaceLinks::shownRider(engine());
}

void hideit::update() {
    SharedState& s = engine().shared();
    if (s.get<HeavyBikeTurnControlsShared>().levelClear || s.get<TurnLevelcontrolsShared>().levelClear) return;
    GameObject* p = player.get();
    if (!p || !scoreOnce) return;
    // Negative means behind the rider: object at 93, rider at 100 gives -7, which is inside the
    // window. Exactly -5 counts, exactly -10 does not.
    const float dz = transform().position().z - p->transform().position().z;
    if (dz > -10.0f && dz <= -5.0f) {
        // Closes the check so that later frames in the window do not queue more timers.
        scoreOnce = false;
        invoke("disable", 1.0f);
    }
}

void hideit::disable() { gameObject()->setActive(false); }

DL_COMPONENT(hideit) {
    b.field("player", &hideit::player).field("scoreOnce", &hideit::scoreOnce).op("disable", &hideit::disable);
}

} // namespace dl
