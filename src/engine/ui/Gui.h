#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

namespace dl {

class World;

// Immediate-mode label for onGUI: drawn over every canvas this frame only.
// `pixelRect` is in screen pixels from the top-left corner; the text wraps
// inside it.
void guiLabel(World& world, const Rect& pixelRect, const std::string& text, float fontSize, Color color);

} // namespace dl
