#include "platform/gl/PostEffects.h"

namespace dl {

namespace {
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

GLuint makeColorTexture(int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}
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
    glGenVertexArrays(1, &vao_);
    return true;
}

void PostEffects::destroyTargets() {
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (accumFbo_) glDeleteFramebuffers(1, &accumFbo_);
    if (sceneTex_) glDeleteTextures(1, &sceneTex_);
    if (accumTex_) glDeleteTextures(1, &accumTex_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFbo_ = accumFbo_ = sceneTex_ = accumTex_ = sceneDepth_ = 0;
    w_ = h_ = 0;
    accumValid_ = false;
}

bool PostEffects::ensureTargets(int w, int h) {
    if (w == w_ && h == h_ && sceneFbo_) return true;
    destroyTargets();
    if (w <= 0 || h <= 0) return false;
    sceneTex_ = makeColorTexture(w, h);
    accumTex_ = makeColorTexture(w, h);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glGenFramebuffers(1, &accumFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, accumFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, accumTex_, 0);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        destroyTargets();
        return false;
    }
    w_ = w;
    h_ = h;
    return true;
}

int PostEffects::resolveBlur(float strength, int w, int h) {
    int calls = 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, accumFbo_);
    if (!accumValid_) {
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
        glUniform4f(uColor_, 1, 1, 1, 1.0f - clampf(strength, 0.0f, 0.95f));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sceneTex_);
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++calls;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, accumFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return calls;
}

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
