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

// Draws the frame's UI list as batched quads: plain rects have a program of
// their own, images, glyphs and radial fills share one, and a quad joins an
// earlier batch of its kind and texture when nothing drawn since overlaps it,
// so the list looks as if drawn in order in a few draw calls.
class UiRenderer {
  public:
    struct Box {
        float x0, y0, x1, y1;
    };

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
    enum class Kind : std::uint8_t { Solid, Textured };
    static constexpr int kKinds = 2;
    static constexpr std::uint32_t kNone = 0xffffffffu;
    // How far back a quad may move, and up to how many quads a batch is
    // checked one by one; beyond either the quad starts a later batch.
    static constexpr int kBatchesLookedBack = 8;
    static constexpr std::uint32_t kExactOverlapQuads = 64;
    struct Batch {
        Kind kind;
        GLuint texture;
        Box bounds;
        std::uint32_t head, tail; // its quads, chained through quadNext_
        std::uint32_t count;
        std::uint32_t first; // in quads, once laid out
    };
    struct Program {
        GlShader shader;
        GLint screen = -1;
    };
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              std::uint32_t color, float mode, float fill, const Rect* clip, float lx0 = -1, float ly0 = -1,
              float lx1 = 1, float ly1 = 1);
    void setKind(Kind kind, GLuint texture);
    void place(const Box& r);
    bool batchOverlaps(const Batch& b, const Box& r) const;
    Box quadBox(std::uint32_t q) const;
    void text(const RenderFrame& frame, const UiItem& item);

    FontAtlas atlas_;
    Program programs_[kKinds];
    Kind kind_ = Kind::Solid;
    GLuint texture_ = 0;
    void bindLayout();
    GLuint vao_ = 0, ebo_ = 0;
    StreamBuffer vbo_;
    std::size_t eboQuads_ = 0;
    std::vector<Vertex> verts_;   // as the list made them
    std::vector<Vertex> ordered_; // batch after batch, as uploaded
    std::vector<std::uint32_t> quadNext_; // the next quad of the same batch
    std::vector<Batch> batches_;
    std::vector<TextLine> lines_;
    std::vector<std::uint32_t> quadIndices_;
};

} // namespace dl
