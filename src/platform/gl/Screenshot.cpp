/*
 * Turns RGBA pixels into a PNG on disk: writeScreenshot reads the renderer's pixels back and
 * passes them to writePng, which drops alpha, encodes in memory and writes through a POSIX
 * descriptor. A failing step returns false and puts the reason in error when that is not null.
 */
#include "platform/gl/Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/render/Renderer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dl {

bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int w, int h,
              std::string* error) {
    // A 2 by 2 image needs 16 bytes; extra bytes are accepted and ignored.
    if (w <= 0 || h <= 0 || rgba.size() < std::size_t(w) * std::size_t(h) * 4) {
        if (error) *error = "no image to write";
        return false;
    }
    std::vector<std::uint8_t> rgb(std::size_t(w) * std::size_t(h) * 3);
    for (std::size_t i = 0, n = std::size_t(w) * std::size_t(h); i < n; ++i) {
        rgb[i * 3 + 0] = rgba[i * 4 + 0];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    // Encoded in memory and written here, because the library's own file
    // writer does not check its writes: a full disk gave a short PNG and success.
    int size = 0;
    unsigned char* png = stbi_write_png_to_mem(rgb.data(), w * 3, w, h, 3, &size);
    if (!png) {
        if (error) *error = path + ": cannot encode the PNG";
        return false;
    }
    bool ok = false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int saved = errno;
    if (fd >= 0) {
        const unsigned char* p = png;
        std::size_t left = std::size_t(size);
        while (left > 0) {
            ssize_t n = ::write(fd, p, left);
            // write may take only part of the data, so p and left advance by what was taken. An
            // interrupted call is simply repeated.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            p += n;
            left -= std::size_t(n);
        }
        // Saved now because close and free may change errno.
        saved = errno;
        ok = left == 0;
        // close can report a delayed write error, but an earlier failure keeps its own reason.
        if (::close(fd) != 0 && ok) {
            ok = false;
            saved = errno;
        }
    }
    std::free(png);
    if (!ok && error) *error = path + ": cannot write the PNG: " + std::strerror(saved ? saved : EIO);
    return ok;
}

bool writeScreenshot(Renderer& renderer, const std::string& path, std::string* error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer.readPixels(rgba, w, h)) {
        if (error) *error = "the renderer has no frame to read back";
        return false;
    }
    return writePng(path, rgba, w, h, error);
}

} // namespace dl
