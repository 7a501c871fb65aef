/*
 * Draws the sky gradient with the sun's disc and glow as one polygon behind the opaque scene. draw
 * inverts the view-projection, shadedRegion picks the NDC corners worth shading, and the shaders
 * rebuild a view direction for each pixel from the far plane. init must succeed before draw, and
 * by then the opaque scene must be in the depth buffer and the background cleared to the horizon
 * colour.
 */
#include "platform/gl/SkyRenderer.h"

#include <algorithm>
#include <cmath>

namespace dl {

namespace {
// There are no vertex attributes: gl_VertexID picks a corner from the uniform array. Five entries
// are enough because cutting a quad with one line leaves at most five corners.
const char* kVs = R"(#version 330 core
uniform vec2 uCorners[5];
out vec2 vNdc;
void main() {
    vec2 p = uCorners[gl_VertexID];
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0); // on the far plane: behind everything drawn
}
)";
// The direction is worked out per pixel: across one big triangle it does not
// interpolate linearly once normalised.
const char* kFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamera;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunDir;   // towards the sun
uniform vec3 uSunColor;
uniform vec3 uSun;      // cos of the disc radius, cos of its soft edge, glow
out vec4 oColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamera);
    // Most of the change sits low, as a hazy sky brightens towards the horizon.
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, sqrt(up));
    float d = dot(dir, uSunDir);
    float d2 = max(d, 0.0) * max(d, 0.0), d8 = d2 * d2 * d2 * d2, d32 = d8 * d8 * d8 * d8;
    float glow = uSun.z * (0.35 * d8 + 0.65 * d32 * d32 * d32);
    c += uSunColor * glow;
    float disc = smoothstep(uSun.y, uSun.x, d);
    c = mix(c, max(uSunColor, vec3(1.0, 0.97, 0.9)), disc);
    oColor = vec4(c, 1.0);
}
)";
// Turns an NDC position on the far plane into a world position; the divide by w undoes the
// projection.
Vec3 farPoint(const Mat4& inv, float x, float y) {
    Vec4 p = inv * Vec4(x, y, 1.0f, 1.0f);
    return Vec3(p) / p.w;
}

} // namespace

// toSun must have unit length, since its y and its dot products are used as a sine and cosines.
int SkyRenderer::shadedRegion(const Sky& sky, const Vec3& toSun, const Mat4& invViewProj, const Vec3& camera,
                              Vec2 corners[5]) {
    const Vec2 screen[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    auto dirAt = [&](Vec2 p) { return glm::normalize(farPoint(invViewProj, p.x, p.y) - camera); };
    // The sun's disc and glow reach this far from it (the glow's faintest
    // share of a colour level sets its edge).
    float reach = glm::radians(std::max(sky.sunSize, 0.0f)) * 1.25f + 0.01f;
    // Solves 179 * glow * cos^8 = 1 for the angle, matching the shader's widest glow term, d8. A
    // glow of 1 gives about 1.02 radians, or 58 degrees. For a very weak glow the ratio exceeds 1,
    // and the clamp turns that into an angle of 0.
    if (sky.sunGlow > 0.0f)
        reach = std::max(reach, std::acos(std::clamp(std::pow(1.0f / (179.0f * sky.sunGlow), 0.125f), -1.0f, 1.0f)));
    const float sunElevation = std::asin(std::clamp(toSun.y, -1.0f, 1.0f));
    bool whole = sunElevation < reach;
    if (whole) {
        // The glow dips below the horizon: does the view come near it?
        const Vec3 forward = dirAt({0, 0});
        // The widest angle from the view centre to a corner gives a cone around the whole screen.
        // The glow can be in view only if the angle to the sun is less than this plus reach.
        float halfDiagonal = 0;
        for (const Vec2& c : screen)
            halfDiagonal = std::max(halfDiagonal, std::acos(std::clamp(glm::dot(forward, dirAt(c)), -1.0f, 1.0f)));
        whole = std::acos(std::clamp(glm::dot(forward, toSun), -1.0f, 1.0f)) < halfDiagonal + reach;
    }
    if (whole) {
        std::copy(screen, screen + 4, corners);
        return 4;
    }
    // Elsewhere the sky below the horizon is the horizon colour, which the
    // camera cleared to: shade only the part of the screen above it. Looking
    // up (dir.y > 0) is linear in the screen position before the divide.
    auto above = [&](Vec2 p) {
        Vec4 f = invViewProj * Vec4(p.x, p.y, 1.0f, 1.0f);
        return f.y - camera.y * f.w;
    };
    // The test above is scaled by w, so a negative w would swap above and below; the sign at the
    // screen centre undoes that.
    const float sign = (invViewProj * Vec4(0, 0, 1, 1)).w < 0.0f ? -1.0f : 1.0f;
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = screen[i], b = screen[(i + 1) % 4];
        const float la = above(a) * sign, lb = above(b) * sign;
        if (la >= 0.0f) corners[n++] = a;
        // Adds the point where an edge crosses the horizon. With la = 1 and lb = -3 it lies a
        // quarter of the way from a to b.
        if ((la >= 0.0f) != (lb >= 0.0f) && n < 5) corners[n++] = a + (b - a) * (la / (la - lb));
    }
    return n >= 3 ? n : 0;
}

SkyRenderer::~SkyRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyRenderer::init(std::string& error) {
    if (!shader_.build("sky", kVs, kFs, error)) return false;
    uInvViewProj_ = shader_.uniform("uInvViewProj");
    uCamera_ = shader_.uniform("uCamera");
    uHorizon_ = shader_.uniform("uHorizon");
    uZenith_ = shader_.uniform("uZenith");
    uSunDir_ = shader_.uniform("uSunDir");
    uSunColor_ = shader_.uniform("uSunColor");
    uSun_ = shader_.uniform("uSun");
    uCorners_ = shader_.uniform("uCorners");
    // A core profile needs a bound vertex array to draw, even one without attributes.
    glGenVertexArrays(1, &vao_);
    return true;
}

int SkyRenderer::draw(const RenderFrame& frame, const Mat4& viewProj, const Vec3& cameraPosition) {
    const Sky& sky = frame.sky;
    if (!sky.enabled) return 0;
    const Mat4 inv = glm::inverse(viewProj);
    Vec3 toSun = -frame.light.direction;
    const float len = glm::length(toSun);
    // A light direction of almost zero length would blow up in the division, so the sun is then
    // put straight overhead.
    toSun = len > 1e-6f ? toSun / len : Vec3(0, 1, 0);
    Vec2 corners[5];
    const int n = shadedRegion(sky, toSun, inv, cameraPosition, corners);
    if (n == 0) return 0;
    // Depth tested against the opaque scene already drawn, never written.
    glEnable(GL_DEPTH_TEST);
    // The polygon has depth exactly 1.0, equal to a depth buffer cleared to 1.0; GL_LESS would
    // reject it there.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    shader_.use();
    glUniform2fv(uCorners_, n, &corners[0].x);
    glUniformMatrix4fv(uInvViewProj_, 1, GL_FALSE, &inv[0][0]);
    glUniform3f(uCamera_, cameraPosition.x, cameraPosition.y, cameraPosition.z);
    glUniform3f(uHorizon_, sky.horizon.x, sky.horizon.y, sky.horizon.z);
    glUniform3f(uZenith_, sky.zenith.x, sky.zenith.y, sky.zenith.z);
    glUniform3f(uSunDir_, toSun.x, toSun.y, toSun.z);
    const Color& lc = frame.light.color;
    glUniform3f(uSunColor_, lc.x, lc.y, lc.z);
    float radius = glm::radians(std::max(sky.sunSize, 0.0f));
    // Cosines fall as angles grow, so the soft edge has the smaller value and smoothstep rises
    // towards the disc. The extra 0.002 keeps the two apart when the radius is 0.
    glUniform3f(uSun_, std::cos(radius), std::cos(radius * 1.25f + 0.002f), std::max(sky.sunGlow, 0.0f));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_FAN, 0, n);
    glBindVertexArray(0);
    // Left off, this would also stop later depth clears from working.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    return 1;
}

} // namespace dl
