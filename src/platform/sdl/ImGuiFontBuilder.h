#pragma once

struct ImFontAtlas;

namespace dl {

// Builds Dear ImGui's font atlas with stb_truetype's plain glyph calls
// instead of ImGui's own builder. The distribution's ImGui expects the
// packing half of stb_truetype compiled together with stb_rect_pack, which is
// not how the game's UI font code builds it; the plain calls are the same in
// both, so the overlay's text does not depend on how that is compiled.
class ImGuiFontBuilder {
  public:
    // Makes `atlas` build with this builder and adds the font at `path`;
    // false when the file cannot be read.
    static bool install(ImFontAtlas* atlas, const char* path, float pixelSize);
    static bool build(ImFontAtlas* atlas);
};

} // namespace dl
