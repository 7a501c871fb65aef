/*
 * Paints small pictures from signed distance functions, which return a negative number inside a
 * shape, zero on its edge and a positive number outside. raster() wraps the caller's vector in a
 * Canvas, drawIcon() lays shapes on it from back to front, and finish() turns the float pixels
 * into bytes. Shapes live in a unit square with y pointing down, so the same numbers serve
 * whatever size is asked for. Later fills cover earlier ones, so the order of calls within a case
 * is part of the picture.
 */
#include "engine/render/IconSet.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace dl {

namespace {

using glm::vec2;

float sdCircle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}

// `half` includes the rounding: the box is shrunk by `round`, measured, then grown back. With half
// 0.07 x 0.19 and round 0.03 the core is 0.04 x 0.16. Keep `round` no larger than the smaller
// half-extent, or no core is left.
float sdBox(vec2 p, vec2 c, vec2 half, float round) {
    vec2 d = glm::abs(p - c) - half + vec2(round);
    // The first term is the distance outside the core and the second the negative depth inside it;
    // at most one of them is nonzero.
    return glm::length(glm::max(d, vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}

// A line with round ends: clamping h keeps the nearest point between a and b. The two ends must
// differ, or the division is zero by zero.
float sdSegment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
    return glm::length(pa - ba * h) - r;
}

// Convex polygon, corners in either winding.
float sdConvex(vec2 p, std::initializer_list<vec2> pts) {
    const vec2* v = pts.begin();
    const std::size_t n = pts.size();
    // Twice the signed area. Only its sign is used, to choose the edge normals that point out of
    // the polygon.
    float area = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        vec2 a = v[i], b = v[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    // The result is the largest distance to any edge line, so a point is inside only if it is
    // behind them all. Beyond a corner this is less than the true distance, which gives outlines
    // pointed corners instead of round ones.
    float d = -1e9f;
    for (std::size_t i = 0; i < n; ++i) {
        vec2 a = v[i], b = v[(i + 1) % n];
        vec2 e = glm::normalize(b - a);
        vec2 nrm = area > 0.0f ? vec2(e.y, -e.x) : vec2(-e.y, e.x);
        d = std::max(d, glm::dot(p - a, nrm));
    }
    return d;
}

// Pixels are floats with straight alpha and start out transparent. The output vector is held by
// reference, so it must outlive the canvas, and it is not touched before finish().
class Canvas {
  public:
    Canvas(int size, std::vector<std::uint8_t>& out)
        : size_(size), px_(std::size_t(size) * std::size_t(size), Color(0.0f)), out_(out) {}

    // Fills the region where sdf < 0 (coordinates 0..1, y down), with a dark
    // outline so the icon reads on any background.
    void fill(const std::function<float(vec2)>& sdf, const Color& c, float outline = 0.035f) {
        // One pixel in unit coordinates. Coverage falls from 1 to 0 over this width: at size 64 a
        // pixel centre on the edge gets 0.5, and one 1/128 inside it gets 1.
        const float aa = 1.0f / float(size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                vec2 p((float(x) + 0.5f) / float(size_), (float(y) + 0.5f) / float(size_));
                float d = sdf(p);
                Color& dst = px_[std::size_t(y) * std::size_t(size_) + std::size_t(x)];
                // The outline is the whole shape grown by `outline`, painted first; the fill then
                // hides its middle and leaves a rim. Under a translucent colour the dark layer
                // would show through, so such fills pass 0.
                if (outline > 0.0f)
                    over(dst, Color(0.08f, 0.06f, 0.05f, 0.9f), clamp01(0.5f - (d - outline) / aa));
                over(dst, c, clamp01(0.5f - d / aa));
            }
    }
    // Scales down the alpha of what has been drawn so far, outline included, and leaves the colour
    // alone. Fills made afterwards can paint over the hole again.
    void cut(const std::function<float(vec2)>& sdf) {
        const float aa = 1.0f / float(size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                vec2 p((float(x) + 0.5f) / float(size_), (float(y) + 0.5f) / float(size_));
                float k = clamp01(0.5f - sdf(p) / aa);
                px_[std::size_t(y) * std::size_t(size_) + std::size_t(x)].w *= 1.0f - k;
            }
    }
    // Replaces whatever the output held with four bytes per pixel in RGBA order. Values are
    // clamped before rounding, so 0.5 becomes 128.
    void finish() {
        out_.assign(px_.size() * 4, 0);
        for (std::size_t i = 0; i < px_.size(); ++i)
            for (int k = 0; k < 4; ++k)
                out_[i * 4 + std::size_t(k)] = std::uint8_t(std::lround(clamp01(px_[i][k]) * 255.0f));
    }

  private:
    // Blends src over dst with straight alpha, dividing by the new alpha to undo the weighting.
    // White at half coverage over opaque black gives a = 0.5, outA = 1 and grey 0.5. The early
    // return also avoids dividing by zero where both are transparent.
    static void over(Color& dst, const Color& src, float cover) {
        float a = src.w * cover;
        if (a <= 0.0f) return;
        float outA = a + dst.w * (1.0f - a);
        Vec3 rgb = (Vec3(src) * a + Vec3(dst) * dst.w * (1.0f - a)) / outA;
        dst = Color(rgb, outA);
    }
    int size_;
    std::vector<Color> px_;
    std::vector<std::uint8_t>& out_;
};

// Reads 0xRRGGBB as an opaque colour and ignores the top byte: 0xd99a1e is 217, 154, 30, or about
// 0.85, 0.60, 0.12.
Color hex(std::uint32_t v) {
    return Color(float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f,
                 1.0f);
}

// In the shapes below, min() joins two distances, max() keeps their overlap, and abs(d) - w turns
// an edge into a band of half-width w. Parts joined within one fill share a single outline;
// separate fills would each draw their own.
void drawIcon(Icon icon, Canvas& c) {
    switch (icon) {
    case Icon::Coin:
        c.fill([](vec2 p) { return sdCircle(p, {0.5f, 0.5f}, 0.42f); }, hex(0xd99a1e));
        c.fill([](vec2 p) { return sdCircle(p, {0.5f, 0.5f}, 0.32f); }, hex(0xffd34a), 0.0f);
        c.fill([](vec2 p) { return sdBox(p, {0.5f, 0.5f}, {0.07f, 0.19f}, 0.03f); }, hex(0xc07d10), 0.0f);
        c.fill([](vec2 p) { return sdCircle(p, {0.38f, 0.36f}, 0.05f); }, Color(1, 1, 0.85f, 0.8f), 0.0f);
        break;
    case Icon::Helmet:
        c.fill(
            [](vec2 p) {
                // The half-plane y < 0.74 cuts the circle, which would reach down to 0.94, to a
                // flat lower edge.
                float dome = std::max(sdCircle(p, {0.5f, 0.56f}, 0.38f), p.y - 0.74f);
                return dome;
            },
            hex(0xd8332b));
        c.fill([](vec2 p) { return sdBox(p, {0.58f, 0.5f}, {0.26f, 0.09f}, 0.05f); }, hex(0x1d2a3a), 0.02f);
        c.fill(
            [](vec2 p) {
                return sdBox(p, {0.66f, 0.47f}, {0.1f, 0.025f}, 0.02f);
            },
            Color(0.7f, 0.85f, 1.0f, 0.7f), 0.0f);
        c.fill(
            [](vec2 p) {
                return sdSegment(p, {0.2f, 0.3f}, {0.42f, 0.2f}, 0.025f);
            },
            Color(1, 1, 1, 0.85f), 0.0f);
        break;
    case Icon::Shield:
        c.fill(
            [](vec2 p) {
                return sdConvex(p,
                                {{0.14f, 0.12f}, {0.86f, 0.12f}, {0.86f, 0.5f}, {0.5f, 0.9f}, {0.14f, 0.5f}});
            },
            hex(0x2f6fd0));
        c.fill(
            [](vec2 p) {
                return sdConvex(
                    p, {{0.24f, 0.2f}, {0.76f, 0.2f}, {0.76f, 0.48f}, {0.5f, 0.78f}, {0.24f, 0.48f}});
            },
            hex(0x5b9bf0), 0.0f);
        c.fill(
            [](vec2 p) {
                return std::min(sdBox(p, {0.5f, 0.45f}, {0.05f, 0.2f}, 0.02f),
                                sdBox(p, {0.5f, 0.4f}, {0.18f, 0.05f}, 0.02f));
            },
            Color(1.0f), 0.0f);
        break;
    case Icon::Boost:
        c.fill(
            [](vec2 p) {
                // Two triangles, one pointing up and one down, overlap a slanted middle piece, and
                // the union is outlined as one bolt.
                float a = sdConvex(p, {{0.6f, 0.06f}, {0.22f, 0.56f}, {0.5f, 0.56f}});
                float b = sdConvex(p, {{0.4f, 0.94f}, {0.78f, 0.44f}, {0.5f, 0.44f}});
                float m = sdConvex(p, {{0.42f, 0.4f}, {0.62f, 0.4f}, {0.58f, 0.6f}, {0.38f, 0.6f}});
                return std::min(std::min(a, b), m);
            },
            hex(0xffb21c));
        c.fill(
            [](vec2 p) {
                return sdConvex(p, {{0.56f, 0.16f}, {0.3f, 0.5f}, {0.42f, 0.5f}});
            },
            hex(0xfff29a), 0.0f);
        break;
    case Icon::Clock:
        c.fill([](vec2 p) { return sdCircle(p, {0.5f, 0.5f}, 0.42f); }, hex(0x3a4250));
        c.fill([](vec2 p) { return sdCircle(p, {0.5f, 0.5f}, 0.34f); }, hex(0xf4f1e8), 0.0f);
        for (int i = 0; i < 12; ++i) {
            float a = float(i) / 12.0f * 2.0f * kPi;
            // Angles start at the top and run clockwise because y points down: i = 3 gives a = pi
            // / 2 and d = (1, 0), the right-hand side. The ticks span radii 0.27 to 0.31, within
            // the 0.34 face.
            vec2 d(std::sin(a), -std::cos(a));
            c.fill(
                [d](vec2 p) { return sdSegment(p, vec2(0.5f) + d * 0.27f, vec2(0.5f) + d * 0.31f, 0.012f); },
                hex(0x3a4250), 0.0f);
        }
        c.fill([](vec2 p) { return sdSegment(p, {0.5f, 0.5f}, {0.5f, 0.25f}, 0.028f); }, hex(0x1b1f27), 0.0f);
        c.fill(
            [](vec2 p) {
                return sdSegment(p, {0.5f, 0.5f}, {0.68f, 0.58f}, 0.028f);
            },
            hex(0x1b1f27), 0.0f);
        c.fill([](vec2 p) { return sdCircle(p, {0.5f, 0.5f}, 0.04f); }, hex(0xd8332b), 0.0f);
        break;
    case Icon::Ammunition:
        for (int i = 0; i < 3; ++i) {
            // Centres fall at 0.27, 0.50 and 0.73. Bodies are 0.17 wide, so the gaps are 0.06 and
            // the 0.035 outlines on both sides meet in them.
            float x = 0.27f + 0.23f * float(i);
            c.fill(
                [x](vec2 p) {
                    float body = sdBox(p, {x, 0.62f}, {0.085f, 0.22f}, 0.01f);
                    float tip = std::max(sdCircle(p, {x, 0.4f}, 0.085f), p.y - 0.42f);
                    float cone = sdConvex(
                        p,
                        {{x - 0.085f, 0.42f}, {x + 0.085f, 0.42f}, {x + 0.05f, 0.22f}, {x - 0.05f, 0.22f}});
                    return std::min(body, std::min(tip, cone));
                },
                hex(0xd9a441));
            c.fill(
                [x](vec2 p) {
                    return std::max(sdCircle(p, {x, 0.3f}, 0.08f),
                                    std::min(p.y - 0.36f, 0.0f) * 0.0f + (p.y - 0.37f));
                },
                hex(0xb87333), 0.0f);
            c.fill([x](vec2 p) { return sdBox(p, {x, 0.8f}, {0.09f, 0.03f}, 0.0f); }, hex(0x9c7a2a), 0.0f);
        }
        break;
    case Icon::Missile:
        c.fill([](vec2 p) { return sdSegment(p, {0.22f, 0.78f}, {0.7f, 0.3f}, 0.1f); }, hex(0xd6d9de));
        c.fill(
            [](vec2 p) {
                return sdConvex(p, {{0.63f, 0.23f}, {0.77f, 0.37f}, {0.9f, 0.1f}});
            },
            hex(0xd8332b));
        c.fill(
            [](vec2 p) {
                return sdConvex(p, {{0.2f, 0.62f}, {0.08f, 0.66f}, {0.18f, 0.76f}});
            },
            hex(0xd8332b));
        c.fill(
            [](vec2 p) {
                return sdConvex(p, {{0.38f, 0.8f}, {0.34f, 0.92f}, {0.24f, 0.82f}});
            },
            hex(0xd8332b));
        c.fill(
            [](vec2 p) {
                return sdSegment(p, {0.14f, 0.86f}, {0.06f, 0.94f}, 0.05f);
            },
            hex(0xffa020), 0.0f);
        c.fill([](vec2 p) { return sdSegment(p, {0.4f, 0.6f}, {0.6f, 0.4f}, 0.03f); }, hex(0x8a9099), 0.0f);
        break;
    case Icon::Ticket:
        c.fill([](vec2 p) { return sdBox(p, {0.5f, 0.5f}, {0.42f, 0.25f}, 0.05f); }, hex(0xf08a24));
        // The body spans x 0.08 to 0.92, so circles centred on those edges bite out half-round
        // notches. This has to follow the body fill, as it only removes what is already there.
        c.cut([](vec2 p) {
            return std::min(sdCircle(p, {0.08f, 0.5f}, 0.08f), sdCircle(p, {0.92f, 0.5f}, 0.08f));
        });
        for (int i = 0; i < 5; ++i) {
            // Dash centres run from 0.31 to 0.69; each dash is 0.06 tall, leaving gaps of 0.035.
            float y = 0.31f + 0.095f * float(i);
            c.fill(
                [y](vec2 p) {
                    return sdBox(p, {0.66f, y}, {0.012f, 0.03f}, 0.0f);
                },
                Color(1, 1, 1, 0.9f), 0.0f);
        }
        c.fill(
            [](vec2 p) {
                return sdConvex(p, {{0.38f, 0.36f},
                                    {0.42f, 0.46f},
                                    {0.52f, 0.47f},
                                    {0.44f, 0.54f},
                                    {0.47f, 0.64f},
                                    {0.38f, 0.58f},
                                    {0.29f, 0.64f},
                                    {0.32f, 0.54f},
                                    {0.24f, 0.47f},
                                    {0.34f, 0.46f}});
            },
            hex(0xfff0c0), 0.0f);
        break;
    case Icon::Lock:
        c.fill(
            [](vec2 p) {
                // A band between radii 0.145 and 0.255, kept only above y = 0.5. The body drawn
                // next starts at y = 0.44 and hides the cut ends.
                return std::max(std::abs(sdCircle(p, {0.5f, 0.42f}, 0.2f)) - 0.055f, p.y - 0.5f);
            },
            hex(0xa8aeb8));
        c.fill([](vec2 p) { return sdBox(p, {0.5f, 0.66f}, {0.3f, 0.22f}, 0.05f); }, hex(0xe0a72e));
        c.fill(
            [](vec2 p) {
                return std::min(sdCircle(p, {0.5f, 0.62f}, 0.06f),
                                sdBox(p, {0.5f, 0.71f}, {0.025f, 0.08f}, 0.0f));
            },
            hex(0x3a2a10), 0.0f);
        break;
    case Icon::Pause:
        c.fill(
            [](vec2 p) {
                return std::min(sdBox(p, {0.35f, 0.5f}, {0.09f, 0.3f}, 0.04f),
                                sdBox(p, {0.65f, 0.5f}, {0.09f, 0.3f}, 0.04f));
            },
            Color(1.0f));
        break;
    case Icon::Sound:
        c.fill(
            [](vec2 p) {
                float box = sdBox(p, {0.22f, 0.5f}, {0.09f, 0.12f}, 0.01f);
                float cone = sdConvex(p, {{0.28f, 0.38f}, {0.5f, 0.18f}, {0.5f, 0.82f}, {0.28f, 0.62f}});
                return std::min(box, cone);
            },
            Color(1.0f));
        c.fill(
            [](vec2 p) {
                // A band between radii 0.145 and 0.215, kept only where x > 0.56, which leaves an
                // arc on the right. The next fill does the same with a larger radius.
                return std::max(std::abs(sdCircle(p, {0.5f, 0.5f}, 0.18f)) - 0.035f, 0.56f - p.x);
            },
            Color(1.0f));
        c.fill(
            [](vec2 p) {
                return std::max(std::abs(sdCircle(p, {0.5f, 0.5f}, 0.32f)) - 0.035f, 0.6f - p.x);
            },
            Color(1.0f));
        break;
    case Icon::Music:
        c.fill(
            [](vec2 p) {
                // Stretching y by 1.35 before measuring flattens the circle to an ellipse of
                // half-width 0.11 and half-height about 0.08. Distances then grow faster
                // vertically, so the outline is thinner above and below the note heads.
                float h1 = glm::length((p - vec2(0.3f, 0.74f)) * vec2(1.0f, 1.35f)) - 0.11f;
                float h2 = glm::length((p - vec2(0.7f, 0.66f)) * vec2(1.0f, 1.35f)) - 0.11f;
                float s1 = sdBox(p, {0.385f, 0.46f}, {0.03f, 0.28f}, 0.0f);
                float s2 = sdBox(p, {0.785f, 0.38f}, {0.03f, 0.28f}, 0.0f);
                float beam = sdConvex(p, {{0.355f, 0.2f}, {0.815f, 0.12f}, {0.815f, 0.24f}, {0.355f, 0.32f}});
                return std::min(std::min(std::min(h1, h2), std::min(s1, s2)), beam);
            },
            Color(1.0f));
        break;
    case Icon::Circle:
        c.fill([](vec2 p) { return sdCircle(p, {0.5f, 0.5f}, 0.48f); }, Color(1.0f), 0.0f);
        break;
    case Icon::Ring:
        // The band covers radii 0.36 to 0.48, so its outer edge matches Icon::Circle.
        c.fill([](vec2 p) { return std::abs(sdCircle(p, {0.5f, 0.5f}, 0.42f)) - 0.06f; }, Color(1.0f), 0.0f);
        break;
    // Nothing is drawn, so the canvas stays transparent.
    case Icon::None:
    case Icon::Count:
        break;
    }
}

} // namespace

// The vector ends up with size * size * 4 bytes, for example 4096 for size 32, and empty for size
// 0. The size is cast to an unsigned count, so it must not be negative.
void IconSet::raster(Icon icon, int size, std::vector<std::uint8_t>& rgba) {
    Canvas c(size, rgba);
    drawIcon(icon, c);
    c.finish();
}

} // namespace dl
