/*
 * Forwards a label to the world's UI system, which copies the text characters.
 */
#include "engine/ui/Gui.h"

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace dl {

void guiLabel(World& world, const Rect& pixelRect, const std::string& text, float fontSize, Color color) {
    world.ui().addLabel(pixelRect, text, fontSize, color);
}

} // namespace dl
