/*
 * Keeps one magnet pickup in use by moving it ahead whenever it is taken or passed. Taking it
 * raises the shared magnetOn flag and shows the effect until the timed reset lowers both. While
 * the magnet runs, once is false and touching the pickup does nothing, though update still moves
 * it on.
 */
#include "world/magnetScript.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "race/RaceLinks.h"
#include "world/WorldLinks.h"

namespace dl {

void magnetScript::start() {
    // The flag is shared, so it is lowered here to keep a run from starting with the magnet on.
    engine().shared().get<MagnetScriptShared>().magnetOn = false;
    once = true;
    if (!player) player = RaceLinks::shownRider(engine());
    world::show(magnetEffect, false);
}

void magnetScript::jumpAhead() {
    Vec3 p = transform().position();
    float x = p.x;
    // Needs at least three lanes, as the draw covers the first three; with a shorter list the
    // pickup keeps its x.
    if (xAxisLanes.size() >= 3) x = xAxisLanes[std::size_t(engine().random().range(0, 3))];
    transform().setPosition(Vec3(x, p.y, p.z + kJump));
}

void magnetScript::update() {
    GameObject* r = player.get();
    // A pickup at z 100 is passed once the rider reaches 101, and goes to 600.
    if (r && r->transform().position().z - transform().position().z >= 1.0f) jumpAhead();
}

void magnetScript::onTriggerEnter(const Collision& other) {
    if (!once || !other.gameObject || other.gameObject->tag() != "Player") return;
    // Moved away first, so the pickup leaves the rider at once while the magnet runs on its own
    // timer.
    jumpAhead();
    once = false;
    world::playOn(player.get(), audioSound);
    engine().shared().get<MagnetScriptShared>().magnetOn = true;
    world::show(magnetEffect, true);
    cancelInvoke("reset");
    invoke("reset", kMagnetTime);
}

// Raising once again is what makes the pickup takeable after the 15 s.
void magnetScript::reset() {
    engine().shared().get<MagnetScriptShared>().magnetOn = false;
    world::show(magnetEffect, false);
    once = true;
}

DL_COMPONENT(magnetScript) {
    b.field("xAxisLanes", &magnetScript::xAxisLanes)
        .field("magnetEffect", &magnetScript::magnetEffect)
        .field("player", &magnetScript::player)
        .field("audioSound", &magnetScript::audioSound)
        .field("once", &magnetScript::once)
        .op("reset", &magnetScript::reset);
}

DL_SHARED_GROUP(MagnetScriptShared, "magnetScript") { b.field("magnetOn", &MagnetScriptShared::magnetOn); }

} // namespace dl
