#pragma once
#include <array>
#include <cstddef>

#include <epoxy/gl.h>

namespace dl {

// Per-frame vertex data written into a ring of buffers. Mesa's software
// rasteriser has no buffer renaming: writing a buffer that a frame still in
// flight reads makes the driver wait for that frame. Cycling through several
// buffers keeps every write on one that is idle.
class StreamBuffer {
  public:
    static constexpr std::size_t kRing = 8;

    StreamBuffer() = default;
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;
    ~StreamBuffer() {
        if (buffers_[0]) glDeleteBuffers(GLsizei(kRing), buffers_.data());
    }

    // Uploads `bytes` into the next buffer of the ring and leaves it bound to
    // GL_ARRAY_BUFFER; returns it.
    GLuint upload(const void* data, std::size_t bytes) {
        if (!buffers_[0]) glGenBuffers(GLsizei(kRing), buffers_.data());
        slot_ = (slot_ + 1) % kRing;
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[slot_]);
        if (bytes > sizes_[slot_]) {
            sizes_[slot_] = bytes + bytes / 2;
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizes_[slot_]), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
        return buffers_[slot_];
    }
    GLuint current() const { return buffers_[slot_]; }

  private:
    std::array<GLuint, kRing> buffers_{};
    std::array<std::size_t, kRing> sizes_{};
    std::size_t slot_ = 0;
};

} // namespace dl
