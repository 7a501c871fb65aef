/*
 * Plays the rider's clip, then attaches the rider to the bike and starts the bike's own animation.
 */
#include "world/runing.h"

#include "engine/animation/Animation.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace dl {

void runing::start() {
    float length = 0.0f;
    if (auto* a = gameObject()->getComponent<Animation>(); a && !race1.empty()) {
        a->play(race1);
        length = a->clipLength(race1);
    }
    log().info("child");
    // Scheduled even when no clip was played; length is then 0 and the mount follows after 0.25 s.
    invoke("startRotation", length + 0.25f);
}

void runing::startRotation() {
    GameObject* b = bike.get();
    GameObject* r = biker.get();
    // Attaching needs both objects, while the bike's animation below needs only the bike.
    if (r && b) r->transform().setParent(&b->transform(), true);
    if (b)
        if (auto* a = b->getComponent<Animation>()) a->play("heavyBike");
}

DL_COMPONENT(runing) {
    b.field("biker", &runing::biker)
        .field("bike", &runing::bike)
        .field("race1", &runing::race1)
        .field("race", &runing::race)
        .op("startRotation", &runing::startRotation);
}

} // namespace dl
