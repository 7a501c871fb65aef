/*
 * Clears a pause or slow motion carried over from an earlier scene.
 */
#include "frontend/bikeSelection.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"

namespace dl {

void bikeSelection::start() { engine().time().timeScale = 1.0f; }

DL_COMPONENT(bikeSelection) {}

} // namespace dl
