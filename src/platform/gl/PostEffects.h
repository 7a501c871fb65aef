#pragma once
#include <string>

#include <epoxy/gl.h>

#include "engine/core/Math.h"
#include "platform/gl/GlShader.h"
#include "platform/gl/OffscreenTarget.h"

namespace dl {

// Full-screen passes: the colour tint and motion blur. Blur renders the scene
// into an offscreen target, mixes it into an accumulation image that keeps a
// share of the previous frames, and copies that to the window.
class PostEffects {
  public:
    ~PostEffects();
    bool init(std::string& error);
    // Makes the offscreen targets match the window; false if the driver refused.
    bool ensureTargets(int width, int height);
    // Only the scene's target, for keeping a still image: the accumulation
    // image (another window-sized colour buffer) waits until blur wants it.
    bool ensureScene(int width, int height);
    GLuint sceneFramebuffer() const { return scene_.framebuffer(); }
    // Mixes the scene into the accumulation image and shows it; returns draw calls.
    int resolveBlur(float strength, int width, int height);
    // Forgets the accumulated image, so switching blur on starts clean.
    void resetBlur() { accumValid_ = false; }
    int tint(const Color& c, int width, int height);

  private:
    void destroyTargets();
    GlShader shader_;
    GLint uMode_ = -1, uColor_ = -1, uTex_ = -1;
    GLuint vao_ = 0;
    OffscreenTarget scene_, accum_;
    bool accumValid_ = false;
};

} // namespace dl
