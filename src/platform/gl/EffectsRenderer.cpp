/*
 * Turns a frame's shadows, lines, particles and billboards into quads for one camera and draws
 * them with a single shader that picks its look from a per-vertex mode. After init, each pass
 * needs build, which fills one vertex list and records three index ranges, then setCommon, which
 * makes the shader current, then the draws. The draws only bind the vertex array and issue the
 * range, so blending and depth state are the caller's to set. A new build replaces the ranges of
 * the previous camera.
 */
#include "platform/gl/EffectsRenderer.h"

#include <cmath>
#include <cstddef>

#include "engine/render/MeshData.h"

namespace dl {

namespace {

// vFog is the share of the item's own colour that remains: 1 is clear, 0 fully fogged. With fog
// from 100 to 300, a vertex at distance 200 gets 0.5. The lower bound of 0.001 avoids a division
// by zero when start and end are equal.
const char* kVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aParams;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uFog;
out vec2 vLocal;
out vec4 vColor;
out float vFog;
flat out vec2 vParams;
void main() {
    vLocal = aLocal;
    vColor = aColor;
    vParams = aParams;
    float dist = length(aPos - uCamPos);
    vFog = uFog.z > 0.5 ? clamp((uFog.y - dist) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) : 1.0;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The modes are whole numbers sent as floats, so the tests sit halfway between them. Shadows and
// glows lose strength in fog, while particles and lines turn towards the fog colour and keep their
// alpha. The glow's colour is already multiplied by its strength.
const char* kFs = R"(#version 330 core
in vec2 vLocal;
in vec4 vColor;
in float vFog;
flat in vec2 vParams;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    float r = length(vLocal);
    float mode = vParams.x;
    if (mode < 0.5) {            // ground shadow
        float soft = clamp(vParams.y, 0.01, 1.0);
        float a = vColor.a * (1.0 - smoothstep(1.0 - soft, 1.0, r)) * vFog;
        oColor = vec4(0.0, 0.0, 0.0, a);
    } else if (mode < 1.5) {     // soft round particle
        float a = vColor.a * (1.0 - smoothstep(0.45, 1.0, r));
        oColor = vec4(mix(uFogColor, vColor.rgb, vFog), a);
    } else if (mode < 2.5) {     // glow with a horizontal streak, added to the image
        float g = exp(-r * r * 5.0);
        float streak = exp(-abs(vLocal.y) * 30.0) * max(1.0 - abs(vLocal.x), 0.0) * 0.6;
        float k = (g + streak) * vColor.a * vFog;
        oColor = vec4(vColor.rgb * k, k);
    } else {                     // solid line
        oColor = vec4(mix(uFogColor, vColor.rgb, vFog), vColor.a);
    }
}
)";

} // namespace

bool EffectsRenderer::init(std::string& error) {
    if (!shader_.build("effects", kVs, kFs, error)) return false;
    uViewProj_ = shader_.uniform("uViewProj");
    uCamPos_ = shader_.uniform("uCamPos");
    uFog_ = shader_.uniform("uFog");
    uFogColor_ = shader_.uniform("uFogColor");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &ebo_);
    // The element buffer binding is stored in the vertex array, so binding it here once is enough
    // for build and drawSpan, which bind only vao_.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBindVertexArray(0);
    verts_.reserve(4 * 4096);
    return true;
}

// Points the attributes at the stream buffer bound now.
void EffectsRenderer::bindLayout() {
    // Each pointer call records the array buffer bound at that moment into the bound vertex array.
    // Both must therefore be bound before this runs.
    const GLsizei s = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(Vertex, local)));
    glEnableVertexAttribArray(2);
    // Normalised, so the four packed bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, s,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(Vertex, params)));
}

// Adds four corners around the centre c, where ax and ay are half the sides. The local coordinates
// run from -1 to 1, which the fragment shader uses as distance from the middle. Exactly four
// vertices per quad is what the range arithmetic and the shared index pattern in build rely on.
void EffectsRenderer::quad(const Vec3& c, const Vec3& ax, const Vec3& ay, std::uint32_t color, float mode,
                           float param) {
    Vec2 p(mode, param);
    verts_.push_back({c - ax - ay, {-1, -1}, color, p});
    verts_.push_back({c + ax - ay, {1, -1}, color, p});
    verts_.push_back({c + ax + ay, {1, 1}, color, p});
    verts_.push_back({c - ax + ay, {-1, 1}, color, p});
}

void EffectsRenderer::build(const RenderFrame& frame, const CameraPass& cam) {
    verts_.clear();
    // Converts vertex positions to index positions, six indices for every four vertices. After two
    // shadow quads, three line quads start at vertex 8, giving first 12 and count 18.
    auto mark = [&](Span& s, std::size_t start) {
        s.first = GLint(start / 4 * 6);
        s.count = GLsizei((verts_.size() - start) / 4 * 6);
    };
    std::size_t start = verts_.size();
    for (const ShadowQuad& s : frame.shadows) {
        float a = s.yawDegrees * kDeg2Rad;
        // Half sides lying flat in the xz plane, turned about the vertical axis by the yaw.
        Vec3 ax(std::cos(a) * s.size.x * 0.5f, 0.0f, -std::sin(a) * s.size.x * 0.5f);
        Vec3 az(std::sin(a) * s.size.y * 0.5f, 0.0f, std::cos(a) * s.size.y * 0.5f);
        if (!cam.sphereVisible(s.position, std::max(s.size.x, s.size.y))) continue;
        // Lifted a little so it never fights with the ground.
        quad(s.position + Vec3(0, 0.03f, 0), ax, az, packColor(Color(0, 0, 0, s.opacity)), 0.0f, s.softness);
    }
    mark(shadows_, start);

    start = verts_.size();
    for (const LineStrip& l : frame.lines) {
        // Written as i + 1 < count so that a strip of zero points does not wrap the unsigned
        // count; a strip of one point draws nothing either.
        for (std::uint32_t i = 0; i + 1 < l.count; ++i) {
            const Vec3& a = frame.linePoints[l.first + i];
            const Vec3& b = frame.linePoints[l.first + i + 1];
            Vec3 dir = b - a;
            // Perpendicular to both the segment and the view direction at its midpoint, so the
            // ribbon turns its width to the camera. It is zero for two equal points or a segment
            // pointing straight at the camera, and such a segment is skipped.
            Vec3 side = normalizedOrZero(glm::cross(dir, (a + b) * 0.5f - cam.position)) * (l.width * 0.5f);
            if (side == Vec3(0.0f)) continue;
            quad((a + b) * 0.5f, dir * 0.5f, side, packColor(l.color), 3.0f, 0.0f);
        }
    }
    // Particles follow the lines in the same range and keep the frame's order; nothing is sorted
    // by depth here.
    for (const Particle& p : frame.particles) {
        if (p.additive || !cam.sphereVisible(p.position, p.size)) continue;
        quad(p.position, cam.right * (p.size * 0.5f), cam.up * (p.size * 0.5f), packColor(p.color), 1.0f,
             0.0f);
    }
    mark(blended_, start);

    start = verts_.size();
    for (const Particle& p : frame.particles) {
        if (!p.additive || !cam.sphereVisible(p.position, p.size)) continue;
        quad(p.position, cam.right * (p.size * 0.5f), cam.up * (p.size * 0.5f), packColor(p.color), 2.0f,
             0.0f);
    }
    for (const BillboardItem& b : frame.billboards) {
        float bright = std::max(0.0f, b.brightness);
        if (bright <= 0.0f || !cam.sphereVisible(b.position, b.size)) continue;
        // Brightness scales the glow's strength first, then its size past full strength.
        Color c = b.color;
        // With alpha 0.5, a brightness of 4 gives alpha 1 and doubles the size, while 0.5 gives
        // alpha 0.25 at the plain size.
        c.w = clamp01(c.w * bright);
        float size = b.size * (bright > 1.0f ? std::sqrt(bright) : 1.0f);
        quad(b.position, cam.right * (size * 0.5f), cam.up * (size * 0.5f), packColor(c), 2.0f, 0.0f);
    }
    mark(additive_, start);

    // The three ranges have been set to zero length by now, so the draws do nothing.
    if (verts_.empty()) return;
    glBindVertexArray(vao_);
    const std::size_t quads = verts_.size() / 4;
    // Every quad uses the same index pattern, so the index buffer is rewritten only when a pass
    // has more quads than any before. Quad 1 gets 4, 5, 6, 4, 6, 7. The vertex array must already
    // be bound, since it decides which element buffer receives the data.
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
    // The upload comes before bindLayout because the attribute pointers take the buffer bound at
    // that time.
    vbo_.upload(verts_.data(), verts_.size() * sizeof(Vertex));
    bindLayout();
    glBindVertexArray(0);
}

void EffectsRenderer::setCommon(const RenderFrame& frame, const CameraPass& cam) {
    shader_.use();
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &cam.viewProj[0][0]);
    glUniform3fv(uCamPos_, 1, &cam.position[0]);
    glUniform3f(uFog_, frame.fog.start, frame.fog.end, frame.fog.enabled ? 1.0f : 0.0f);
    glUniform3f(uFogColor_, frame.fog.color.x, frame.fog.color.y, frame.fog.color.z);
}

// Returns the number of draw calls made, 0 for an empty range. The offset passed to GL is in
// bytes, so a first index of 12 becomes 48.
int EffectsRenderer::drawSpan(const Span& s) {
    if (s.count == 0) return 0;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, s.count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(std::uintptr_t(s.first) * sizeof(std::uint32_t)));
    glBindVertexArray(0);
    return 1;
}

int EffectsRenderer::drawShadows() {
    return drawSpan(shadows_);
}
int EffectsRenderer::drawBlended() {
    return drawSpan(blended_);
}
int EffectsRenderer::drawAdditive() {
    return drawSpan(additive_);
}

} // namespace dl
