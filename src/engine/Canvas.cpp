/*
 * Keeps the canvas registered with the UI system while it is enabled, and exposes its sort order.
 */
#include "engine/Canvas.h"

#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "engine/UiSystem.h"

namespace dl {

void Canvas::onEnable() {
    engine().ui().addCanvas(this);
}
void Canvas::onDisable() {
    engine().ui().removeCanvas(this);
}

DL_COMPONENT(Canvas) {
    b.field("sortOrder", &Canvas::sortOrder);
}

} // namespace dl
