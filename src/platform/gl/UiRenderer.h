#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/RenderFrame.h"
#include "platform/gl/FontAtlas.h"
#include "platform/gl/GlShader.h"
#include "platform/gl/StreamBuffer.h"

namespace dl {

class TextureLibrary;
class GlTextureCache;

// Draws the frame's UI list in order as batched quads: one draw call per run
// of items that share a texture (the atlas holds rects, icons and glyphs).
class UiRenderer {
  public:
    bool init(std::string& error);
    // Returns the number of draw calls made.
    int draw(const RenderFrame& frame, int width, int height, const TextureLibrary* textures,
             GlTextureCache& cache);
    FontAtlas& atlas() { return atlas_; }

    struct TextLine {
        std::uint32_t begin = 0, end = 0; // byte range
        float width = 0;                  // pixels at the requested size
    };
    // Splits `text` into lines for a box `maxWidth` wide (no limit unless wrap).
    // Reuses `lines`; allocates only while it grows.
    static void breakLines(const FontAtlas& atlas, std::string_view text, float fontSize, bool bold,
                           bool wrap, float maxWidth, std::vector<TextLine>& lines);

  private:
    struct Vertex {
        float x, y, u, v, lx, ly;
        std::uint32_t color;
        float mode, fill;
    };
    struct Segment {
        GLuint texture;
        GLsizei first, count; // in indices
    };
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              std::uint32_t color, float mode, float fill, const Rect* clip, float lx0 = -1, float ly0 = -1,
              float lx1 = 1, float ly1 = 1);
    void setTexture(GLuint tex);
    void text(const RenderFrame& frame, const UiItem& item);

    FontAtlas atlas_;
    GlShader shader_;
    GLint uScreen_ = -1, uTex_ = -1, uGlyphs_ = -1;
    void bindLayout();
    GLuint vao_ = 0, ebo_ = 0;
    StreamBuffer vbo_;
    std::size_t eboQuads_ = 0;
    std::vector<Vertex> verts_;
    std::vector<Segment> segments_;
    std::vector<TextLine> lines_;
    std::vector<std::uint32_t> quadIndices_;
};

} // namespace dl
