#include "engine/ui/Gui.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/UiSystem.h"

namespace dl {

void guiLabel(Engine& engine, const Rect& pixelRect, const std::string& text, float fontSize, Color color) {
    engine.ui().addLabel(pixelRect, text, fontSize, color);
}

} // namespace dl
