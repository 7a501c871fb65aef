#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace dl {

// Draws the HUD icons procedurally, so shops and the race HUD read without
// words and without image files.
class IconSet {
  public:
    // Rasterises `icon` into size x size RGBA8 pixels (row 0 at the top,
    // straight alpha). Icon::None yields a fully transparent image.
    static void raster(Icon icon, int size, std::vector<std::uint8_t>& rgba);
};

} // namespace dl
