/*
 * Plays an entrance clip and enables the rotation 0.25 s after it ends: a 2 s clip gives 2.25 s.
 * Without an animation or clip name nothing is scheduled.
 */
#include "world/run.h"

#include "engine/animation/Animation.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "world/Rotate1.h"

namespace dl {

void run::start() {
    auto* a = gameObject()->getComponent<Animation>();
    if (!a || race1.empty()) return;
    a->play(race1);
    invoke("startRotation", a->clipLength(race1) + 0.25f);
}

void run::startRotation() {
    if (Rotate1* r = rotate_.get()) r->setEnabled(true);
}

DL_COMPONENT(run) { b.field("race1", &run::race1).field("rotate_", &run::rotate_).op("startRotation", &run::startRotation); }

} // namespace dl
