#include "platform/gl/SkyRenderer.h"

#include <algorithm>
#include <cmath>

namespace dl {

namespace {
const char* kVs = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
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
} // namespace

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
    glGenVertexArrays(1, &vao_);
    return true;
}

int SkyRenderer::draw(const RenderFrame& frame, const Mat4& viewProj, const Vec3& cameraPosition) {
    const Sky& sky = frame.sky;
    if (!sky.enabled) return 0;
    // Depth tested against the opaque scene already drawn, never written.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    shader_.use();
    Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(uInvViewProj_, 1, GL_FALSE, &inv[0][0]);
    glUniform3f(uCamera_, cameraPosition.x, cameraPosition.y, cameraPosition.z);
    glUniform3f(uHorizon_, sky.horizon.x, sky.horizon.y, sky.horizon.z);
    glUniform3f(uZenith_, sky.zenith.x, sky.zenith.y, sky.zenith.z);
    Vec3 toSun = -frame.light.direction;
    float len = glm::length(toSun);
    toSun = len > 1e-6f ? toSun / len : Vec3(0, 1, 0);
    glUniform3f(uSunDir_, toSun.x, toSun.y, toSun.z);
    const Color& lc = frame.light.color;
    glUniform3f(uSunColor_, lc.x, lc.y, lc.z);
    float radius = glm::radians(std::max(sky.sunSize, 0.0f));
    glUniform3f(uSun_, std::cos(radius), std::cos(radius * 1.25f + 0.002f), std::max(sky.sunGlow, 0.0f));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    return 1;
}

} // namespace dl
