/*
 * Moves a pickup ahead of the player each time it is passed, so one object serves the whole track.
 */
#include "world/staminaBarCollision.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "race/RaceLinks.h"

namespace dl {

void staminaBarCollision::start() {
    distance = 400.0f;
    const std::string& scene = engine().scenes().activeSceneName();
    // In other scenes the player stays as it was set; if it is empty, update does nothing.
    if (scene == "level5" || scene == "KnockOut") player = RaceLinks::shownRider(engine());
}

void staminaBarCollision::update() {
    GameObject* p = player.get();
    // A pickup at z 100 jumps to 500 once the player is beyond 100.5, which makes this test false
    // until the next pass.
    if (!p || p->transform().position().z - transform().position().z <= 0.5f) return;
    Vec3 at = transform().position();
    // The draw gives index 0 to 2, so a fourth lane is not used. With fewer than three lanes the
    // pickup keeps its x.
    float x = xAxisLanes.size() >= 3 ? xAxisLanes[std::size_t(engine().random().range(0, 3))] : at.x;
    transform().setPosition(Vec3(x, kHeight, at.z + distance));
}

DL_COMPONENT(staminaBarCollision) {
    b.field("xAxisLanes", &staminaBarCollision::xAxisLanes)
        .field("player", &staminaBarCollision::player)
        .field("scorePopup", &staminaBarCollision::scorePopup)
        .field("stuntCollect", &staminaBarCollision::stuntCollect)
        .field("distance", &staminaBarCollision::distance);
}

} // namespace dl
