/*
 * Toggles two indicator objects together from an endless routine launched by start; a missing one
 * is skipped.
 */
#include "world/flash.h"

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"

namespace dl {

void flash::start() { startRoutine(blink(), "blink"); }

void flash::set(bool on) {
    for (const Ref<GameObject>* r : {&leftIndicator, &rightIndicator})
        if (GameObject* g = r->get()) g->setActive(on);
}

Routine flash::blink() {
    for (bool on = false;; on = !on) {
        set(on);
        // Hands control back between toggles; without it the loop would never return.
        co_await seconds(kBlink);
    }
}

DL_COMPONENT(flash) {
    b.field("leftIndicator", &flash::leftIndicator).field("rightIndicator", &flash::rightIndicator);
}

} // namespace dl
