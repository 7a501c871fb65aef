/*
 * Switches the referenced object on when `startBike` is called, directly or by its registered
 * name.
 */
#include "world/activate.h"

#include "engine/core/Reflection.h"

namespace dl {

void activate::startBike() {
    if (GameObject* o = biker3.get()) o->setActive(true);
}

DL_COMPONENT(activate) { b.field("biker3", &activate::biker3).op("startBike", &activate::startBike); }

} // namespace dl
