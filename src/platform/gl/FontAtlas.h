#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/DiskCache.h"
#include "engine/render/RenderFrame.h"

namespace dl {

// The UI's two textures: a colour atlas with a white block for plain rects and
// the icon set, and a one-channel atlas of signed-distance glyphs of DejaVu Sans
// and Sans Bold, so text of any size comes from the same glyphs.
class FontAtlas {
  public:
    struct UvRect {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    struct Glyph {
        UvRect uv;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // quad relative to the pen, baked pixels, y down
        float advance = 0;
        bool present = false;
    };
    static constexpr float kBakeSize = 36.0f; // pixel height the glyphs were baked at
    static constexpr int kSdfPadding = 4;     // distance range in baked pixels
    static constexpr int kIconSize = 96;

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Bakes everything on the CPU. Missing fonts are reported in `error` but
    // icons and rects still work; text then draws nothing.
    bool bake(std::string& error,
              const std::string& regularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
              const std::string& boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    // A second start reads the baked atlas back instead of baking it, keyed by
    // the font files and the baker's version. Off by default.
    void setCache(DiskCache cache) { cache_ = std::move(cache); }
    bool fromCache() const { return fromCache_; }
    static constexpr int kBakerVersion = 3;
    // Creates (or refreshes) the GL texture; needs a current context.
    GLuint upload();
    GLuint texture() const { return texture_; }
    GLuint glyphTexture() const { return glyphTexture_; }
    // Drops the CPU copy of the pixels once the textures hold them.
    void releasePixels() {
        std::vector<std::uint8_t>().swap(pixels_);
        std::vector<std::uint8_t>().swap(glyphPixels_);
    }
    bool hasFont(bool bold) const { return fonts_[bold ? 1 : 0].loaded; }

    const UvRect& white() const { return white_; }
    const UvRect& icon(Icon i) const { return icons_[std::size_t(i)]; }
    // Unknown characters come back as '?'; nullptr only without a font. Their
    // uv rects are in the glyph atlas.
    const Glyph* glyph(bool bold, std::uint32_t codepoint) const;
    float kerning(bool bold, std::uint32_t a, std::uint32_t b) const;
    // Baked-size metrics: ascent above the baseline, line advance.
    float ascent(bool bold) const { return fonts_[bold ? 1 : 0].ascent; }
    float lineHeight(bool bold) const { return fonts_[bold ? 1 : 0].lineHeight; }

    // The colour atlas, RGBA.
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The glyph atlas, one distance byte a pixel (the edge at 128).
    int glyphWidth() const { return glyphWidth_; }
    int glyphHeight() const { return glyphHeight_; }
    const std::vector<std::uint8_t>& glyphPixels() const { return glyphPixels_; }

    // Decodes one UTF-8 character at s[i], advancing i; bad bytes read as '?'.
    static std::uint32_t nextCodepoint(std::string_view s, std::size_t& i);

  private:
    // The font files are needed only while baking.
    struct Font {
        bool loaded = false;
        float ascent = 0, lineHeight = 0;
        std::vector<Glyph> ascii;       // 32..255
        std::vector<std::int16_t> kern; // 95 x 95 printable ASCII pairs, in 1/64 px
        float scale = 0;
    };
    std::vector<std::uint8_t> serialise() const;
    bool restore(const std::vector<std::uint8_t>& bytes);
    DiskCache cache_{{}};
    bool fromCache_ = false;
    Font fonts_[2];
    UvRect white_;
    std::array<UvRect, std::size_t(Icon::Count)> icons_{};
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    GLuint texture_ = 0;
    int glyphWidth_ = 0, glyphHeight_ = 0;
    std::vector<std::uint8_t> glyphPixels_;
    GLuint glyphTexture_ = 0;
};

} // namespace dl
