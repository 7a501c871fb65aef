#include "platform/gl/Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/render/Renderer.h"

namespace dl {

bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int w, int h,
              std::string* error) {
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
    if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
        if (error) *error = path + ": cannot write the PNG";
        return false;
    }
    return true;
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
