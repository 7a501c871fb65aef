#pragma once
#include <string>

namespace dl {

// Opens a window, draws a small desert scene with models, shadows, particles,
// UI rects, text and icons for 60 frames and writes the last one to pngPath.
// Returns 0 on success, 1 when something failed (the reason is printed).
int runRenderDemo(const std::string& pngPath);

} // namespace dl
