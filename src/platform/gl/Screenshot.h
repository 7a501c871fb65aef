#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dl {

class Renderer;

// Writes RGBA8 pixels (row 0 at the top) as a PNG; alpha is written opaque.
bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error = nullptr);
// Reads back the renderer's last frame (before the buffers are swapped) and writes it.
bool writeScreenshot(Renderer& renderer, const std::string& path, std::string* error = nullptr);

} // namespace dl
