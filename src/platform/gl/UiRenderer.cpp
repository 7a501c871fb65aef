#include "platform/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/MeshData.h"
#include "engine/render/TextureLibrary.h"
#include "platform/gl/GlMeshCache.h"

namespace dl {

namespace {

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

const char* kFs = R"(#version 330 core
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

} // namespace

bool UiRenderer::init(std::string& error) {
    std::string fontError;
    atlas_.setCache(DiskCache(DiskCache::defaultDirectory()));
    atlas_.bake(fontError);
    if (atlas_.upload()) atlas_.releasePixels(); // the texture holds them now
    if (!shader_.build("ui", kVs, kFs, error)) return false;
    uScreen_ = shader_.uniform("uScreen");
    uTex_ = shader_.uniform("uTex");
    uGlyphs_ = shader_.uniform("uGlyphs");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBindVertexArray(0);
    verts_.reserve(4 * 4096);
    segments_.reserve(64);
    lines_.reserve(32);
    if (!fontError.empty()) error = fontError; // reported, but the UI still works without text
    return true;
}

// Points the attributes at the stream buffer bound now.
void UiRenderer::bindLayout() {
    const GLsizei s = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(Vertex, lx)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, s,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(Vertex, mode)));
}

void UiRenderer::setTexture(GLuint tex) {
    GLsizei at = GLsizei(verts_.size() / 4 * 6);
    if (!segments_.empty() && segments_.back().texture == tex) return;
    if (!segments_.empty() && segments_.back().count == 0) {
        segments_.back().texture = tex;
        return;
    }
    segments_.push_back(Segment{tex, at, 0});
}

void UiRenderer::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      std::uint32_t color, float mode, float fill, const Rect* clip, float lx0, float ly0,
                      float lx1, float ly1) {
    if (clip) {
        // Cut the quad to the clip rect, carrying texture and local coordinates along.
        float cx0 = std::max(x0, clip->x), cy0 = std::max(y0, clip->y);
        float cx1 = std::min(x1, clip->x + clip->w), cy1 = std::min(y1, clip->y + clip->h);
        if (cx0 >= cx1 || cy0 >= cy1) return;
        auto lerpTo = [](float a0, float a1, float b0, float b1, float t) {
            return b0 + (b1 - b0) * (t - a0) / (a1 - a0);
        };
        float nu0 = lerpTo(x0, x1, u0, u1, cx0), nu1 = lerpTo(x0, x1, u0, u1, cx1);
        float nv0 = lerpTo(y0, y1, v0, v1, cy0), nv1 = lerpTo(y0, y1, v0, v1, cy1);
        float nlx0 = lerpTo(x0, x1, lx0, lx1, cx0), nlx1 = lerpTo(x0, x1, lx0, lx1, cx1);
        float nly0 = lerpTo(y0, y1, ly0, ly1, cy0), nly1 = lerpTo(y0, y1, ly0, ly1, cy1);
        x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1;
        u0 = nu0, u1 = nu1, v0 = nv0, v1 = nv1, lx0 = nlx0, lx1 = nlx1, ly0 = nly0, ly1 = nly1;
    }
    if (x0 >= x1 || y0 >= y1) return;
    verts_.push_back({x0, y0, u0, v0, lx0, ly0, color, mode, fill});
    verts_.push_back({x1, y0, u1, v0, lx1, ly0, color, mode, fill});
    verts_.push_back({x1, y1, u1, v1, lx1, ly1, color, mode, fill});
    verts_.push_back({x0, y1, u0, v1, lx0, ly1, color, mode, fill});
    segments_.back().count += 6;
}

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
        if (wrap && cp != ' ' && width + adv > maxWidth && at > cur.begin) {
            if (haveSpace) {
                cur.end = spaceAt;
                cur.width = widthAtSpace;
                lines.push_back(cur);
                cur.begin = spaceAt + 1;
                // Re-measure what followed the space.
                width = 0;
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
            haveSpace = false;
        }
        if (cp == ' ') {
            spaceAt = std::uint32_t(at);
            widthAtSpace = width;
            haveSpace = true;
        }
        width += adv;
        prev = cp;
    }
    cur.end = std::uint32_t(text.size());
    cur.width = width;
    lines.push_back(cur);
}

void UiRenderer::text(const RenderFrame& frame, const UiItem& item) {
    const bool bold = item.bold && atlas_.hasFont(true);
    if (!atlas_.hasFont(bold)) return;
    std::string_view s = frame.text(item);
    if (s.empty()) return;
    breakLines(atlas_, s, item.fontSize, bold, item.wrap, item.rect.w, lines_);
    const float k = item.fontSize / FontAtlas::kBakeSize;
    const float lineH = atlas_.lineHeight(bold) * k;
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
        const float baseline = std::round(y + atlas_.ascent(bold) * k);
        std::uint32_t prev = 0;
        std::size_t i = line.begin;
        while (i < line.end) {
            std::uint32_t cp = FontAtlas::nextCodepoint(s, i);
            const FontAtlas::Glyph* g = atlas_.glyph(bold, cp);
            if (!g) continue;
            x += atlas_.kerning(bold, prev, cp) * k;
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
    verts_.clear();
    segments_.clear();
    const GLuint atlasTex = atlas_.texture();
    for (const UiItem& item : frame.ui) {
        if (item.kind == UiItem::Kind::Text) {
            setTexture(atlasTex);
            text(frame, item);
            continue;
        }
        const Rect& r = item.rect;
        if (r.empty() || item.color.w <= 0.0f) continue;
        GLuint tex = atlasTex;
        FontAtlas::UvRect uv = atlas_.white();
        if (item.textureId >= 0 && textures) {
            if (GLuint t = cache.get(*textures, item.textureId)) {
                tex = t;
                uv = {0, 0, 1, 1};
            }
        } else if (item.icon != Icon::None && item.icon < Icon::Count) {
            uv = atlas_.icon(item.icon);
        }
        setTexture(tex);
        const std::uint32_t color = packColor(item.color);
        const Rect* clip = item.clipped ? &item.clip : nullptr;
        float fill = clamp01(item.fillAmount);
        if (item.fill == FillMode::Horizontal) {
            if (fill <= 0.0f) continue;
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
    vbo_.upload(verts_.data(), verts_.size() * sizeof(Vertex));
    bindLayout();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.use();
    glUniform2f(uScreen_, float(width), float(height));
    glUniform1i(uTex_, 0);
    // Text samples the glyphs on unit 1, so it joins the segments of the colour atlas.
    glUniform1i(uGlyphs_, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlas_.glyphTexture());
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    for (const Segment& s : segments_) {
        if (s.count == 0) continue;
        glBindTexture(GL_TEXTURE_2D, s.texture);
        glDrawElements(GL_TRIANGLES, s.count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::uintptr_t(s.first) * sizeof(std::uint32_t)));
        ++calls;
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    return calls;
}

} // namespace dl
