/*
 * Owns a framebuffer with its colour texture and optional depth-stencil buffer. ensure() builds
 * them on demand and rebuilds on a size change, while destroy() zeroes every handle, so it can be
 * called repeatedly and also serves failed builds and moves.
 */
#include "platform/gl/OffscreenTarget.h"

#include <utility>

namespace dl {

OffscreenTarget& OffscreenTarget::operator=(OffscreenTarget&& o) noexcept {
    if (this != &o) {
        destroy();
        // destroy() has just zeroed this side, so swapping leaves the source empty and its
        // destructor frees nothing.
        std::swap(fbo_, o.fbo_);
        std::swap(color_, o.color_);
        std::swap(depth_, o.depth_);
        std::swap(w_, o.w_);
        std::swap(h_, o.h_);
    }
    return *this;
}

void OffscreenTarget::destroy() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    w_ = h_ = 0;
}

bool OffscreenTarget::ensure(int w, int h, bool withDepth, bool smooth) {
    // Only the size is compared; withDepth and smooth count when the target is made.
    if (fbo_ && w == w_ && h == h_) return true;
    destroy();
    if (w <= 0 || h <= 0) return false;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // The texture has a single level, and the default minifying filter expects mipmaps, which
    // would leave it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The window's framebuffer is bound afterwards, so callers bind the target themselves before
    // drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        destroy();
        return false;
    }
    w_ = w;
    h_ = h;
    return true;
}

} // namespace dl
