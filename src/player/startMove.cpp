/*
 * Measures each frame how far the group is ahead of the player along z, and from that sets two
 * flare brightnesses and the startMoving flag. The flag is worked out afresh each update rather
 * than latched, so a missile hit or a near finish line clears it.
 */
#include "player/startMove.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "player/Reach.h"

namespace dl {

void startMove::start() {
    if (!player) player = engine().findWithTag("Player");
    if (!finishLine) finishLine = engine().findWithTag("Finish");
}

void startMove::applyBrightness(GameObject* flare, float value) {
    // Whatever glows on the flare object takes the brightness.
    if (flare) reach::setOn(flare, "brightness", value);
}

void startMove::update() {
    float z = transform().position().z;
    GameObject* p = player.get();
    // Positive when the group is ahead. Without a player the huge distance fails both range tests,
    // so the flares idle and nothing starts.
    float dz = p ? z - p->transform().position().z : 1e9f;
    if (dz >= -0.5f && dz <= 10.0f) {
        // Rises from 0.15 to 0.33 in about 18 updates, but falls back to idle at once outside the
        // range.
        laserBrightness = std::min(laserBrightness + kFlareStep, kFlareMax);
        subtleBrightness = std::min(subtleBrightness + kFlareStep, kFlareMax);
    } else {
        laserBrightness = kFlareIdle;
        subtleBrightness = kFlareIdle;
    }
    // The applied values start at -1, so the first update writes the brightness even when it is
    // idle.
    if (laserBrightness != appliedLaser_) applyBrightness(laser.get(), appliedLaser_ = laserBrightness);
    if (subtleBrightness != appliedSubtle_) applyBrightness(subtle.get(), appliedSubtle_ = subtleBrightness);

    GameObject* finish = finishLine.get();
    bool finishAhead = finish && finish->transform().position().z - z > 2.0f;
    startMoving = !missileHit && finishAhead && p && dz <= 40.0f;
}

DL_COMPONENT(startMove) {
    b.field("player", &startMove::player)
        .field("finishLine", &startMove::finishLine)
        .field("laser", &startMove::laser)
        .field("subtle", &startMove::subtle)
        .field("laserBrightness", &startMove::laserBrightness)
        .field("subtleBrightness", &startMove::subtleBrightness)
        .field("startMoving", &startMove::startMoving)
        .field("missileHit", &startMove::missileHit)
        .field("hitCounter", &startMove::hitCounter);
}

} // namespace dl
