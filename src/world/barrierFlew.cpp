/*
 * Watches the gap between bike and barrier each frame and turns the first close approach into a
 * crash. start() finds the bike and picks the controller that later gets the news; update() leads
 * to collision(), which is also exposed as an op. The delayed disable() then ends the barrier's
 * part.
 */
#include "world/barrierFlew.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "player/heavyBikeTurnControls.h"
#include "player/turnLevelcontrols.h"
#include "race/RaceLinks.h"
#include "world/WorldLinks.h"

namespace dl {

void barrierFlew::start() {
    if (!player) player = RaceLinks::bike(engine());
    GameObject* b = player.get();
    if (b && !heavyBikeScript) heavyBikeScript = b->getComponentInChildren<heavyBikeTurnControls>(true);
    if (b && !harleyBikescript) harleyBikescript = b->getComponentInChildren<turnLevelcontrols>(true);
    // With no rider shown, levelID keeps its set value, so the default 1 reports the crash to the
    // heavy bike's controller.
    if (GameObject* rider = RaceLinks::shownRider(engine()))
        levelID = rider->name().find("Fat") != std::string::npos ? 0 : 1;
}

void barrierFlew::update() {
    GameObject* b = player.get();
    if (forceonce && b && glm::length(b->transform().position() - transform().position()) <= kReach) collision();
}

void barrierFlew::collision() {
    // The flag drops before anything else, so update() cannot repeat the hit while the thrown
    // barrier is still within reach.
    if (!forceonce) return;
    forceonce = false;
    gameObject()->setTag("barrel");
    world::throwAlongRoad(gameObject(), 150.0f);
    RiderController* r = levelID == 0 ? static_cast<RiderController*>(harleyBikescript.get())
                                      : static_cast<RiderController*>(heavyBikeScript.get());
    if (r) r->colliding();
    invoke("disable", 3.0f);
}

void barrierFlew::disable() { gameObject()->setActive(false); }

DL_COMPONENT(barrierFlew) {
    b.field("forceonce", &barrierFlew::forceonce)
        .field("player", &barrierFlew::player)
        .field("heavyBikeScript", &barrierFlew::heavyBikeScript)
        .field("harleyBikescript", &barrierFlew::harleyBikescript)
        .field("levelID", &barrierFlew::levelID)
        .op("collision", &barrierFlew::collision)
        .op("disable", &barrierFlew::disable);
}

} // namespace dl
