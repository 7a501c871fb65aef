/*
 * Registers a canvas with the world's UI system while it is enabled, and exposes sortOrder to
 * reflection.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace dl {

void Canvas::onEnable() {
    world().ui().addCanvas(this);
}
void Canvas::onDisable() {
    world().ui().removeCanvas(this);
}

DL_COMPONENT(Canvas) {
    b.field("sortOrder", &Canvas::sortOrder);
}

} // namespace dl
