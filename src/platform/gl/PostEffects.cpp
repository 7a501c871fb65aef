/*
 * Runs full-screen passes over a finished frame: motion blur, which mixes the scene image into an
 * accumulated one, and a flat colour tint. For blur, ensureTargets() comes first, then the scene
 * is drawn into scene_, then resolveBlur() mixes it and copies the result to the window. Both
 * passes share one shader, switched by uMode.
 */
#include "platform/gl/PostEffects.h"

namespace dl {

namespace {
// The corners (-1,-1), (3,-1) and (-1,3) come from gl_VertexID alone, so no vertex buffer is
// needed. vUv runs from 0 to 2 but is 0 to 1 on screen.
const char* kVs = R"(#version 330 core
out vec2 vUv;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* kFs = R"(#version 330 core
in vec2 vUv;
uniform int uMode;
uniform vec4 uColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    if (uMode == 0) oColor = uColor;
    else oColor = vec4(texture(uTex, vUv).rgb, uColor.a);
}
)";

} // namespace

PostEffects::~PostEffects() {
    destroyTargets();
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool PostEffects::init(std::string& error) {
    if (!shader_.build("post", kVs, kFs, error)) return false;
    uMode_ = shader_.uniform("uMode");
    uColor_ = shader_.uniform("uColor");
    uTex_ = shader_.uniform("uTex");
    // Holds no attributes, but a core profile refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &vao_);
    return true;
}

void PostEffects::destroyTargets() {
    scene_.destroy();
    accum_.destroy();
    accumValid_ = false;
}

bool PostEffects::ensureTargets(int w, int h) {
    // Tested before ensure(), after which scene_ would already report the new size and the change
    // would go unseen.
    if (w != scene_.width() || h != scene_.height() || !accum_.framebuffer()) accumValid_ = false;
    if (scene_.ensure(w, h) && accum_.ensure(w, h, false)) return true;
    destroyTargets();
    return false;
}

bool PostEffects::ensureScene(int w, int h) {
    if (scene_.ensure(w, h)) return true;
    destroyTargets();
    return false;
}

int PostEffects::resolveBlur(float strength, int w, int h) {
    int calls = 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, accum_.framebuffer());
    if (!accumValid_) {
        // With no history yet, the scene is copied as it is and becomes the start of the trail.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        accumValid_ = true;
    } else {
        // accum = scene * (1 - s) + accum * s
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        shader_.use();
        glUniform1i(uMode_, 1);
        glUniform1i(uTex_, 0);
        // Strength 0.8 gives alpha 0.2, so a fifth of the new scene enters. The cap at 0.95 keeps
        // at least 0.05 flowing in, so old images fade.
        glUniform4f(uColor_, 1, 1, 1, 1.0f - clampf(strength, 0.0f, 0.95f));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene_.texture());
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++calls;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, accum_.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return calls;
}

// Draws into whichever framebuffer is bound and returns the draw calls made. Blending stays on and
// depth testing and culling stay off afterwards.
int PostEffects::tint(const Color& c, int w, int h) {
    if (c.w <= 0.0f) return 0;
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    shader_.use();
    glUniform1i(uMode_, 0);
    glUniform4f(uColor_, c.x, c.y, c.z, clamp01(c.w));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    return 1;
}

} // namespace dl
