#pragma once
#include <epoxy/gl.h>

namespace dl {

// An image drawn into instead of the window: a colour texture, optionally
// with a depth buffer. The still-scene image, motion blur and the cameras
// that draw into textures all use it.
class OffscreenTarget {
  public:
    OffscreenTarget() = default;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    OffscreenTarget(OffscreenTarget&& o) noexcept { *this = static_cast<OffscreenTarget&&>(o); }
    OffscreenTarget& operator=(OffscreenTarget&& o) noexcept;
    ~OffscreenTarget() { destroy(); }

    // Makes the target this size (nothing to do when it already is); false
    // when the size is empty or the driver refused it.
    bool ensure(int width, int height, bool withDepth = true, bool smooth = false);
    void destroy();

    GLuint framebuffer() const { return fbo_; }
    GLuint texture() const { return color_; }
    int width() const { return w_; }
    int height() const { return h_; }

  private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int w_ = 0, h_ = 0;
};

} // namespace dl
