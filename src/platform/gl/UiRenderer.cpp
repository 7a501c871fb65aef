/*
 * Turns the frame's UI list into quads in pixel coordinates and draws them with few GL calls.
 * draw() walks the items and sets the current kind and texture; rects go straight to quad(),
 * strings go through text(), which breaks them into lines and makes glyph quads. quad() clips,
 * appends four vertices and lets place() chain the quad into a batch. Once the list is done,
 * draw() copies the vertices out batch after batch, uploads them and issues one indexed call per
 * batch. init() has to succeed first, since it creates the programs, vertex array and index
 * buffer.
 */
#include "platform/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/MeshData.h"
#include "engine/render/TextureLibrary.h"
#include "platform/gl/GlMeshCache.h"

namespace dl {

namespace {

// Positions come in pixels with y pointing down, so y is flipped on the way to clip space: on an
// 800 by 600 screen, (200, 150) becomes (-0.5, 0.5). aMode carries the mode in x and the fill
// amount in y, flat because all four corners hold the same pair.
const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec2 vMode;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Plain rects have a program of their own: a software rasteriser runs both
// sides of a branch for every pixel, so in the one program for all the rest
// a rect would pay for every texture fetch the others make.
const char* kSolidFs = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vColor;
}
)";

// vMode.x picks the path: 0 is a plain texture, 1 a glyph, 2 a radial fill, compared against
// halves because it arrives as a float. For the radial fill vLocal runs from -1 to 1 across the
// quad. The middle of the right edge, (1, 0), gives an angle of 0.25, so a fill of 0.5 keeps the
// right half.
const char* kTexturedFs = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec2 vMode;
uniform sampler2D uTex;
uniform sampler2D uGlyphs;
out vec4 oColor;
void main() {
    if (vMode.x > 0.5 && vMode.x < 1.5) {
        // Signed-distance glyph: the edge sits at 0.5, antialiased over a pixel.
        float d = texture(uGlyphs, vUv).r;
        float w = max(fwidth(d) * 0.7, 1e-4);
        oColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
        return;
    }
    vec4 t = texture(uTex, vUv);
    if (vMode.x > 1.5) {
        // Radial fill, clockwise from twelve o'clock.
        float a = atan(vLocal.x, -vLocal.y) / 6.28318530718;
        if (a < 0.0) a += 1.0;
        if (a > vMode.y) discard;
    }
    oColor = t * vColor;
}
)";

// Both arrays are indexed by the Kind value, so their order has to match the enum.
const char* kNames[] = {"ui.solid", "ui"};
const char* kFragments[] = {kSolidFs, kTexturedFs};

// The comparisons are strict, so boxes that merely share an edge, such as 0..10 and 10..20, do not
// overlap and neighbouring tiles can share a batch.
bool overlaps(const UiRenderer::Box& a, const UiRenderer::Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

} // namespace

// Fails only when a shader does not build. A font problem still returns true with a message in
// `error`, so callers have to test the result and not the string.
bool UiRenderer::init(std::string& error) {
    std::string fontError;
    atlas_.setCache(DiskCache(DiskCache::defaultDirectory()));
    atlas_.bake(fontError);
    if (atlas_.upload()) atlas_.releasePixels(); // the texture holds them now
    for (int k = 0; k < kKinds; ++k) {
        Program& pr = programs_[k];
        if (!pr.shader.build(kNames[k], kVs, kFragments[k], error)) return false;
        pr.screen = pr.shader.uniform("uScreen");
        // glUniform1i writes to the program in use, hence use() first. The solid program has no
        // samplers; GL reports such names as location -1 and ignores writes to it.
        pr.shader.use();
        glUniform1i(pr.shader.uniform("uTex"), 0);
        // Glyphs sit in their own one-channel atlas on unit 1.
        glUniform1i(pr.shader.uniform("uGlyphs"), 1);
    }
    glUseProgram(0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &ebo_);
    // The element buffer binding is stored in the vertex array, so binding vao_ alone brings ebo_
    // back in draw().
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBindVertexArray(0);
    verts_.reserve(4 * 4096);
    ordered_.reserve(4 * 4096);
    quadNext_.reserve(4096);
    batches_.reserve(64);
    lines_.reserve(32);
    if (!fontError.empty()) error = fontError; // reported, but the UI still works without text
    return true;
}

// Points the attributes at the stream buffer bound now.
void UiRenderer::bindLayout() {
    // Run after each upload with vao_ bound: glVertexAttribPointer records the buffer bound at
    // that moment, and the ring hands out a different one each time.
    const GLsizei s = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(Vertex, lx)));
    glEnableVertexAttribArray(3);
    // Four normalised bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, s,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(4);
    // Reads two floats starting at mode, so fill has to stay right behind it in Vertex.
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(Vertex, mode)));
}

// Solid quads drop their texture, so place() sees them as equal whatever texture the caller
// passed.
void UiRenderer::setKind(Kind kind, GLuint texture) {
    kind_ = kind;
    texture_ = kind == Kind::Textured ? texture : 0;
}

// May answer true for a quad that touches nothing in the batch, which costs a draw call at worst.
// A wrong false would let a quad slip beneath something it should cover.
bool UiRenderer::batchOverlaps(const Batch& b, const Box& r) const {
    if (!overlaps(b.bounds, r)) return false;
    // Past a few quads the bounds stand for them all: a later batch then.
    if (b.count > kExactOverlapQuads) return true;
    for (std::uint32_t q = b.head; q != kNone; q = quadNext_[q])
        if (overlaps(quadBox(q), r)) return true;
    return false;
}

// Corners 0 and 2 are the top left and bottom right, in the order quad() pushes them.
UiRenderer::Box UiRenderer::quadBox(std::uint32_t q) const {
    const Vertex& a = verts_[std::size_t(q) * 4];
    const Vertex& c = verts_[std::size_t(q) * 4 + 2];
    return {a.x, a.y, c.x, c.y};
}

// A quad joins the earliest batch of its kind and texture that nothing drawn
// after that batch overlaps: quads that do not overlap draw the same in any
// order, so the list keeps its look in few draw calls.
void UiRenderer::place(const Box& r) {
    // quad() has just pushed four vertices and one link is added per quad, so this index also
    // finds the quad's vertices at q * 4.
    const std::uint32_t q = std::uint32_t(quadNext_.size());
    std::uint32_t target = kNone;
    int looked = 0;
    // Goes from the newest batch back. The match is noted before the overlap test because joining
    // a batch puts the quad after that batch's own quads, so overlapping them is fine. Going past
    // an overlapped batch would draw the quad beneath it. With batches [icons, solid], a new icon
    // clear of the solid batch joins the icons; one that touches it starts a third batch.
    for (std::size_t i = batches_.size(); i-- > 0 && looked < kBatchesLookedBack; ++looked) {
        const Batch& b = batches_[i];
        if (b.kind == kind_ && b.texture == texture_) target = std::uint32_t(i);
        if (batchOverlaps(b, r)) break;
    }
    if (target == kNone) {
        target = std::uint32_t(batches_.size());
        batches_.push_back(Batch{kind_, texture_, r, kNone, kNone, 0, 0});
    }
    Batch& b = batches_[target];
    // A new batch starts with an empty chain; later quads are linked behind the tail, which keeps
    // list order within the batch.
    if (b.count == 0) {
        b.head = q;
        b.bounds = r;
    } else {
        quadNext_[b.tail] = q;
        b.bounds = {std::min(b.bounds.x0, r.x0), std::min(b.bounds.y0, r.y0), std::max(b.bounds.x1, r.x1),
                    std::max(b.bounds.y1, r.y1)};
    }
    b.tail = q;
    ++b.count;
    quadNext_.push_back(kNone);
}

void UiRenderer::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      std::uint32_t color, float mode, float fill, const Rect* clip, float lx0, float ly0,
                      float lx1, float ly1) {
    if (clip) {
        // Cut the quad to the clip rect, carrying texture and local coordinates along.
        float cx0 = std::max(x0, clip->x), cy0 = std::max(y0, clip->y);
        float cx1 = std::min(x1, clip->x + clip->w), cy1 = std::min(y1, clip->y + clip->h);
        // Drops quads wholly outside the clip. Passing this test also means x1 > x0 and y1 > y0,
        // so the divisions in lerpTo cannot be by zero.
        if (cx0 >= cx1 || cy0 >= cy1) return;
        // Linear map from the old edges to the cut one. For a quad from x 0 to 100 with u 0 to 1,
        // a cut at 25 gives u 0.25 and local x -0.5, so a clipped radial fill keeps its centre.
        auto lerpTo = [](float a0, float a1, float b0, float b1, float t) {
            return b0 + (b1 - b0) * (t - a0) / (a1 - a0);
        };
        float nu0 = lerpTo(x0, x1, u0, u1, cx0), nu1 = lerpTo(x0, x1, u0, u1, cx1);
        float nv0 = lerpTo(y0, y1, v0, v1, cy0), nv1 = lerpTo(y0, y1, v0, v1, cy1);
        float nlx0 = lerpTo(x0, x1, lx0, lx1, cx0), nlx1 = lerpTo(x0, x1, lx0, lx1, cx1);
        float nly0 = lerpTo(y0, y1, ly0, ly1, cy0), nly1 = lerpTo(y0, y1, ly0, ly1, cy1);
        // The old edges are overwritten last because the interpolations above read them.
        x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1;
        u0 = nu0, u1 = nu1, v0 = nv0, v1 = nv1, lx0 = nlx0, lx1 = nlx1, ly0 = nly0, ly1 = nly1;
    }
    if (x0 >= x1 || y0 >= y1) return;
    // Clockwise on screen from the top left. The index pattern in draw() and quadBox() both depend
    // on this order.
    verts_.push_back({x0, y0, u0, v0, lx0, ly0, color, mode, fill});
    verts_.push_back({x1, y0, u1, v0, lx1, ly0, color, mode, fill});
    verts_.push_back({x1, y1, u1, v1, lx1, ly1, color, mode, fill});
    verts_.push_back({x0, y1, u0, v1, lx0, ly1, color, mode, fill});
    place(Box{x0, y0, x1, y1});
}

// One greedy pass: advances add up until the next character would pass maxWidth, then the line is
// cut at its last space, or before that character if it has none. `end` is exclusive, and the
// newline or space broken at belongs to neither line.
void UiRenderer::breakLines(const FontAtlas& atlas, std::string_view text, float fontSize, bool bold,
                            bool wrap, float maxWidth, std::vector<TextLine>& lines) {
    lines.clear();
    const float k = fontSize / FontAtlas::kBakeSize;
    TextLine cur;
    float width = 0;
    std::uint32_t prev = 0;
    // The last space seen on this line, and the width up to it.
    std::uint32_t spaceAt = 0;
    float widthAtSpace = 0;
    bool haveSpace = false;
    std::size_t i = 0;
    while (i < text.size()) {
        // Line ranges are byte offsets, so the start of the character is kept before
        // nextCodepoint() moves i past it.
        std::size_t at = i;
        std::uint32_t cp = FontAtlas::nextCodepoint(text, i);
        if (cp == '\n') {
            cur.end = std::uint32_t(at);
            cur.width = width;
            lines.push_back(cur);
            cur.begin = std::uint32_t(i);
            width = 0;
            prev = 0;
            haveSpace = false;
            continue;
        }
        const FontAtlas::Glyph* g = atlas.glyph(bold, cp);
        float adv = g ? (g->advance + atlas.kerning(bold, prev, cp)) * k : 0.0f;
        // A space never causes a break, so trailing spaces may hang over the edge. The last
        // condition leaves at least one character on a line, so a box narrower than a glyph still
        // makes progress.
        if (wrap && cp != ' ' && width + adv > maxWidth && at > cur.begin) {
            if (haveSpace) {
                cur.end = spaceAt;
                cur.width = widthAtSpace;
                lines.push_back(cur);
                // A space is one byte in UTF-8. With advances of 10, no kerning and maxWidth 50,
                // "abc defg" breaks at 'e': "abc" is stored with width 30, "d" is measured again
                // as 10, and the last line, "defg", ends at 40.
                cur.begin = spaceAt + 1;
                // Re-measure what followed the space.
                width = 0;
                // The first character of a line has no left neighbour, so kerning against the
                // space must not count.
                prev = 0;
                std::size_t j = cur.begin;
                while (j < at) {
                    std::uint32_t c2 = FontAtlas::nextCodepoint(text, j);
                    const FontAtlas::Glyph* g2 = atlas.glyph(bold, c2);
                    width += g2 ? (g2->advance + atlas.kerning(bold, prev, c2)) * k : 0.0f;
                    prev = c2;
                }
                adv = g ? (g->advance + atlas.kerning(bold, prev, cp)) * k : 0.0f;
            } else {
                cur.end = std::uint32_t(at);
                cur.width = width;
                lines.push_back(cur);
                cur.begin = std::uint32_t(at);
                width = 0;
                adv = g ? g->advance * k : 0.0f;
            }
            // The remembered space now lies on a finished line or there was none.
            haveSpace = false;
        }
        if (cp == ' ') {
            spaceAt = std::uint32_t(at);
            // Taken before the space's own advance is added, so it does not shift centred or
            // right-aligned text.
            widthAtSpace = width;
            haveSpace = true;
        }
        width += adv;
        prev = cp;
    }
    // The rest becomes the last line, so empty text gives one empty line, and a final newline
    // gives an empty line after it.
    cur.end = std::uint32_t(text.size());
    cur.width = width;
    lines.push_back(cur);
}

void UiRenderer::text(const RenderFrame& frame, const UiItem& item) {
    // Bold falls back to the regular face when no bold font is loaded; with neither, the text is
    // skipped.
    const bool bold = item.bold && atlas_.hasFont(true);
    if (!atlas_.hasFont(bold)) return;
    std::string_view s = frame.text(item);
    if (s.empty()) return;
    breakLines(atlas_, s, item.fontSize, bold, item.wrap, item.rect.w, lines_);
    const float k = item.fontSize / FontAtlas::kBakeSize;
    const float lineH = atlas_.lineHeight(bold) * k;
    // Text taller than its box gets a negative offset: 30 pixels of lines centred in 20 start 5
    // above it.
    const float total = lineH * float(lines_.size());
    float y = item.rect.y;
    if (item.valign == TextVAlign::Middle)
        y += (item.rect.h - total) * 0.5f;
    else if (item.valign == TextVAlign::Bottom)
        y += item.rect.h - total;
    const std::uint32_t color = packColor(item.color);
    const Rect* clip = item.clipped ? &item.clip : nullptr;
    for (const TextLine& line : lines_) {
        float x = item.rect.x;
        if (item.align == TextAlign::Center)
            x += (item.rect.w - line.width) * 0.5f;
        else if (item.align == TextAlign::Right)
            x += item.rect.w - line.width;
        // Snapped to whole pixels for drawing only; y stays unrounded, so the error does not build
        // up from line to line.
        const float baseline = std::round(y + atlas_.ascent(bold) * k);
        std::uint32_t prev = 0;
        std::size_t i = line.begin;
        while (i < line.end) {
            std::uint32_t cp = FontAtlas::nextCodepoint(s, i);
            const FontAtlas::Glyph* g = atlas_.glyph(bold, cp);
            // A character without a glyph takes no room, as in breakLines().
            if (!g) continue;
            x += atlas_.kerning(bold, prev, cp) * k;
            // Glyphs with nothing to draw still move x on.
            if (g->present && g->x1 > g->x0)
                quad(x + g->x0 * k, baseline + g->y0 * k, x + g->x1 * k, baseline + g->y1 * k, g->uv.u0,
                     g->uv.v0, g->uv.u1, g->uv.v1, color, 1.0f, 1.0f, clip);
            x += g->advance * k;
            prev = cp;
        }
        y += lineH;
    }
}

int UiRenderer::draw(const RenderFrame& frame, int width, int height, const TextureLibrary* textures,
                     GlTextureCache& cache) {
    if (frame.ui.empty()) return 0;
    // clear() keeps the capacity, so the lists are reused from frame to frame without allocating
    // unless they grow.
    verts_.clear();
    quadNext_.clear();
    batches_.clear();
    const GLuint atlasTex = atlas_.texture();
    for (const UiItem& item : frame.ui) {
        if (item.kind == UiItem::Kind::Text) {
            // Glyphs sample their own atlas on unit 1, so they batch with the
            // colour atlas's icons.
            setKind(Kind::Textured, atlasTex);
            text(frame, item);
            continue;
        }
        const Rect& r = item.rect;
        if (r.empty() || item.color.w <= 0.0f) continue;
        GLuint tex = atlasTex;
        // The fallback look is a plain rect. It also serves an item whose texture the cache cannot
        // give, which does not try its icon.
        FontAtlas::UvRect uv = atlas_.white();
        bool solid = true;
        if (item.textureId >= 0 && textures) {
            if (GLuint t = cache.get(*textures, item.textureId)) {
                tex = t;
                uv = {0, 0, 1, 1};
                solid = false;
            }
        } else if (item.icon != Icon::None && item.icon < Icon::Count) {
            uv = atlas_.icon(item.icon);
            solid = false;
        }
        // A radial fill without an image still needs the textured program, where the angle test
        // is; it samples the white area of the atlas.
        setKind(solid && item.fill != FillMode::Radial ? Kind::Solid : Kind::Textured, tex);
        const std::uint32_t color = packColor(item.color);
        const Rect* clip = item.clipped ? &item.clip : nullptr;
        float fill = clamp01(item.fillAmount);
        if (item.fill == FillMode::Horizontal) {
            if (fill <= 0.0f) continue;
            // Cuts the rect and its u range together, so the image is uncovered rather than
            // squeezed: 200 pixels at fill 0.25 show the first quarter of the image, 50 pixels
            // wide.
            quad(r.x, r.y, r.x + r.w * fill, r.y + r.h, uv.u0, uv.v0, uv.u0 + (uv.u1 - uv.u0) * fill, uv.v1,
                 color, 0.0f, 1.0f, clip);
        } else if (item.fill == FillMode::Radial) {
            if (fill <= 0.0f) continue;
            quad(r.x, r.y, r.x + r.w, r.y + r.h, uv.u0, uv.v0, uv.u1, uv.v1, color, 2.0f, fill, clip);
        } else {
            quad(r.x, r.y, r.x + r.w, r.y + r.h, uv.u0, uv.v0, uv.u1, uv.v1, color, 0.0f, 1.0f, clip);
        }
    }
    if (verts_.empty()) return 0;

    const std::size_t quads = verts_.size() / 4;
    glBindVertexArray(vao_);
    // The indices depend only on a quad's position, so they are rebuilt just when a frame has more
    // quads than before. Quad 1 uses vertices 4, 5, 6 and 4, 6, 7. The upload reaches ebo_ through
    // the vertex array bound above.
    if (quads > eboQuads_) {
        std::size_t n = std::max<std::size_t>(quads, 4096);
        quadIndices_.resize(n * 6);
        for (std::size_t q = 0; q < n; ++q) {
            std::uint32_t b = std::uint32_t(q * 4);
            std::uint32_t* o = &quadIndices_[q * 6];
            o[0] = b, o[1] = b + 1, o[2] = b + 2, o[3] = b, o[4] = b + 2, o[5] = b + 3;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quadIndices_.size() * 4), quadIndices_.data(),
                     GL_STATIC_DRAW);
        eboQuads_ = n;
    }
    // Lay the quads out batch after batch, each batch in the order its quads came.
    std::uint32_t first = 0;
    // Running sum of the counts: batches of 3, 2 and 5 quads start at 0, 3 and 5.
    for (Batch& b : batches_) {
        b.first = first;
        first += b.count;
    }
    ordered_.resize(verts_.size());
    for (Batch& b : batches_) {
        std::uint32_t at = b.first;
        for (std::uint32_t q = b.head; q != kNone; q = quadNext_[q], ++at)
            std::copy_n(&verts_[std::size_t(q) * 4], 4, &ordered_[std::size_t(at) * 4]);
    }
    // upload() leaves its buffer bound, and bindLayout() picks up that binding, so the two stay in
    // this order.
    vbo_.upload(ordered_.data(), ordered_.size() * sizeof(Vertex));
    bindLayout();
    glViewport(0, 0, width, height);
    // These settings are not restored on return; a later pass that needs depth or culling has to
    // turn them on.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so the target gathers coverage: 0.5 over an empty pixel leaves
    // 0.5, where the colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlas_.glyphTexture());
    // Unit 0 stays active so the binds in the loop leave the glyph atlas on unit 1 alone.
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    int bound = -1;
    for (const Batch& b : batches_) {
        const int k = int(b.kind);
        if (k != bound) {
            programs_[k].shader.use();
            // Uniforms belong to a program, so each one needs the screen size after a switch.
            glUniform2f(programs_[k].screen, float(width), float(height));
            bound = k;
        }
        if (b.kind == Kind::Textured) glBindTexture(GL_TEXTURE_2D, b.texture);
        // The offset is in bytes: a batch starting at quad 3 begins at 3 * 6 * 4 = 72.
        glDrawElements(GL_TRIANGLES, GLsizei(b.count) * 6, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::uintptr_t(b.first) * 6 * sizeof(std::uint32_t)));
        ++calls;
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    return calls;
}

} // namespace dl
