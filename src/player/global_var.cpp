/*
 * Asks the platform links, when present, to keep the screen awake, then at start moves the rear
 * wheel collider to a fixed local position if the rider's name matches.
 */
#include "player/global_var.h"

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Services.h"
#include "player/Reach.h"
#include "player/heavyBikeTurns.h"

namespace dl {

void global_var::awake() {
    if (auto& links = engine().services().links) links->keepScreenAwake(true);
}

void global_var::start() {
    // An unset player is taken from the root's heavyBikeTurns, which picks the shown rider in its
    // awake().
    if (!player)
        if (auto* bike = reach::typedOn<heavyBikeTurns>(gameObject()->root(), "heavyBikeTurns")) player = bike->player.get();
    GameObject* rider = player.get();
    GameObject* wheel = wheelCollider.get();
    if (!rider || !wheel) return;
    const std::string& n = rider->name();
    if (n.find("playerFatguy") != std::string::npos || n.find("Player") != std::string::npos)
        wheel->transform().setLocalPosition(Vec3(0.0f, 0.475f, -1.091508f));
}

DL_COMPONENT(global_var) {
    b.field("wheelCollider", &global_var::wheelCollider).field("player", &global_var::player);
}

} // namespace dl
