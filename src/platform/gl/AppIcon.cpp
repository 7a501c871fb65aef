/*
 * Paints a square RGBA image in memory, background first and helmet second, and writes it out as a
 * PNG. Both passes work on the same buffer of straight, not premultiplied, alpha, so the helmet
 * must be blended after the tile is complete.
 */
#include "platform/gl/AppIcon.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/IconSet.h"

namespace dl {

bool writeAppIcon(const std::string& path, int size, std::string* error) {
    if (size < 16 || size > 1024) {
        if (error) *error = "icon size must be 16..1024";
        return false;
    }
    const std::size_t n = std::size_t(size) * std::size_t(size);
    std::vector<std::uint8_t> out(n * 4, 0);
    // A rounded tile: sky fading from dusk orange to sand at the horizon, a
    // dark road narrowing to it.
    const float r = 0.18f * float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f, s = float(size);
            // The nearest point of the square inset by r; its distance from the pixel centre, less
            // r, is the signed distance to the rounded edge. At size 100, r is 18 and the corner
            // pixel lies about 6.75 outside, so cover is 0. Across the edge cover runs from 1 to 0
            // within one pixel, which smooths the outline.
            const float cx = std::clamp(fx, r, s - r), cy = std::clamp(fy, r, s - r);
            const float d = std::hypot(fx - cx, fy - cy) - r;
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            const float t = fy / s;
            float cr = 0.98f - 0.25f * t, cg = 0.55f + 0.2f * t, cb = 0.22f + 0.2f * t;
            const float horizon = 0.62f;
            if (t > horizon) {
                // Half the road's width as a share of the tile: 0.08 at the horizon, 0.5 at the
                // bottom, where it spans the full width.
                const float half = 0.08f + (t - horizon) / (1.0f - horizon) * 0.42f;
                if (std::fabs(fx / s - 0.5f) < half) cr = cg = cb = 0.16f;
                else cr = 0.86f, cg = 0.70f, cb = 0.45f;
            }
            std::uint8_t* p = &out[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
            p[0] = std::uint8_t(cr * 255.0f);
            p[1] = std::uint8_t(cg * 255.0f);
            p[2] = std::uint8_t(cb * 255.0f);
            p[3] = std::uint8_t(cover * 255.0f);
        }
    // The helmet over it, at 70 % of the tile.
    const int hs = std::max(8, size * 7 / 10);
    std::vector<std::uint8_t> helmet;
    IconSet::raster(Icon::Helmet, hs, helmet);
    // Centred, then raised by a twentieth. At size 256, hs is 179, ox is 38 and oy is 26.
    const int ox = (size - hs) / 2, oy = (size - hs) / 2 - size / 20;
    for (int y = 0; y < hs; ++y)
        for (int x = 0; x < hs; ++x) {
            const int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= size || ty >= size) continue;
            const std::uint8_t* h = &helmet[(std::size_t(y) * std::size_t(hs) + std::size_t(x)) * 4];
            std::uint8_t* p = &out[(std::size_t(ty) * std::size_t(size) + std::size_t(tx)) * 4];
            const float a = float(h[3]) / 255.0f;
            for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(float(h[c]) * a + float(p[c]) * (1.0f - a));
            // Takes the larger alpha, so clear helmet pixels leave the tile's coverage as it was.
            p[3] = std::uint8_t(std::max(float(p[3]), a * 255.0f));
        }
    if (!stbi_write_png(path.c_str(), size, size, 4, out.data(), size * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace dl
