#include "engine/ui/Canvas.h"

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UiSystem.h"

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
