/*
 * Paints textures from JSON definitions, layer by layer, and keeps them in a library under a
 * stable id and a unique name. parse() takes each definition from the disk cache or generates it
 * on a few threads, then enters the finished textures on the calling thread. With on-demand
 * loading the pixels are dropped once they are on disk; loadPixels() brings them back and
 * uploaded() can release them again. An id indexes both textures_ and sources_, so the two lists
 * must grow together.
 */
#include "engine/core/JsonText.h"
#include "engine/render/TextureLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/render/AssetJson.h"

namespace dl {

// Packs red into the lowest byte and alpha into the highest, so opaque red reads as 0xff0000ff. A
// position outside the image, or a texture whose pixels are not in memory, reads as 0, the same as
// transparent black.
std::uint32_t TextureData::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.empty()) return 0;
    const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

namespace {

// Longest side in pixels, for new definitions and for cached entries alike. It bounds one texture
// to 1024 * 1024 * 4 bytes, or 4 MiB.
constexpr int kMaxSize = 1024;

// Tileable value noise: the lattice wraps every `period` cells.
float hash2(int x, int y, std::uint32_t seed) {
    // Unsigned arithmetic wraps on overflow by definition, so the same cell and seed give the same
    // value in every run. The shifts fold high bits into the low ones used below.
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly; the result runs from 0 to 1, both included.
    return float(h & 0xffffffu) / float(0xffffffu);
}

// Blends the hashed values of the four lattice corners around the point. The result tiles when the
// texture spans exactly `period` cells, as sample() arranges.
float valueNoise(float x, float y, int period, std::uint32_t seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - float(xi), fy = y - float(yi);
    // % keeps the sign of a negative operand, hence the second step: with period 8, -1 becomes 7
    // and 8 becomes 0.
    auto w = [&](int v) { return ((v % period) + period) % period; };
    float a = hash2(w(xi), w(yi), seed), b = hash2(w(xi + 1), w(yi), seed);
    float c = hash2(w(xi), w(yi + 1), seed), d = hash2(w(xi + 1), w(yi + 1), seed);
    // Smoothstep weights have zero slope at both ends, so neighbouring cells meet without a
    // visible crease.
    float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

// readLayer() casts an index in its name list to this enum, so both must keep the same order.
enum class Pattern { Solid, Stripes, Checker, Gradient, Noise, Rect, Circle };
enum class Blend { Normal, Multiply, Add };
enum class Direction { Vertical, Horizontal, Radial };

// One entry of "layers". The initial values are the defaults for keys the JSON leaves out;
// sample() works from the enums, not from the strings they were resolved from.
struct Layer {
    std::string pattern;
    // Resolved once, so the per-pixel loop compares no strings.
    Pattern kind = Pattern::Solid;
    Blend blendKind = Blend::Normal;
    Direction dir = Direction::Vertical;
    std::vector<Color> colors;
    float opacity = 1.0f;
    std::string blend = "normal";
    // Period, width and offset are in pixels, the angle in degrees. A negative width stands for
    // half the period.
    float period = 16.0f, width = -1.0f, angle = 0.0f, offset = 0.0f;
    int cells = 8;
    std::string direction = "vertical";
    int scale = 8, octaves = 3;
    std::uint32_t seed = 1;
    // Left, top, width and height as fractions of the texture, so a shape keeps its place at any
    // size.
    float rect[4] = {0, 0, 1, 1};
    float centre[2] = {0.5f, 0.5f};
    // Also fractions of the texture. A ring of 0 fills the whole disc; above 0 it is the thickness
    // of the band inside the radius.
    float radius = 0.25f, ring = 0.0f;
};

// Fills L from one JSON object and stops at the first fault with a message in error. L may be half
// filled by then, so the caller must discard it on false.
bool readLayer(const nlohmann::json& j, Layer& L, std::string& error) {
    if (!assetjson::onlyKeys(j, {"pattern", "color", "colour", "colors", "colours", "opacity",   "blend",
                                 "period",  "width", "angle",  "offset", "cells",   "direction", "scale",
                                 "octaves", "seed",  "rect",   "centre", "center",  "radius",    "ring"},
                             error))
        return false;
    if (!j.contains("pattern") || !j["pattern"].is_string()) {
        error = "every layer needs a \"pattern\"";
        return false;
    }
    L.pattern = j["pattern"].get<std::string>();
    static const char* kPatterns[] = {"solid", "stripes", "checker", "gradient", "noise", "rect", "circle"};
    if (std::none_of(std::begin(kPatterns), std::end(kPatterns),
                     [&](const char* p) { return L.pattern == p; })) {
        error = "unknown pattern \"" + L.pattern + "\"";
        return false;
    }
    // Both spellings are read and append to one list, single colours ahead of lists: "color" A
    // with "colors" [B, C] gives A, B, C.
    for (const char* key : {"color", "colour"})
        if (j.contains(key)) {
            Color c;
            if (!assetjson::readColor(j[key], c, error)) return false;
            L.colors.push_back(c);
        }
    for (const char* key : {"colors", "colours"})
        if (j.contains(key)) {
            if (!j[key].is_array()) {
                error = "\"colors\" must be a list";
                return false;
            }
            for (const auto& v : j[key]) {
                Color c;
                if (!assetjson::readColor(v, c, error)) return false;
                L.colors.push_back(c);
            }
        }
    // The one-colour patterns get a transparent second colour in sample(). A gradient must have
    // two, because sample() subtracts 2 from the unsigned colour count.
    std::size_t need =
        (L.pattern == "solid" || L.pattern == "rect" || L.pattern == "circle" || L.pattern == "stripes") ? 1
                                                                                                         : 2;
    if (L.colors.size() < need) {
        error = "pattern \"" + L.pattern + "\" needs " + std::to_string(need) + " colour(s)";
        return false;
    }
    auto num = [&](const char* key, float& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_number()) {
            error = std::string("\"") + key + "\" must be a number";
            return false;
        }
        out = j[key].get<float>();
        return true;
    };
    // Whole-number settings pass through floats so that num() can read them all. Fractions are cut
    // off afterwards: 6.9 cells become 6.
    float cells = float(L.cells), scale = float(L.scale), octaves = float(L.octaves), seed = float(L.seed);
    if (!num("opacity", L.opacity) || !num("period", L.period) || !num("width", L.width) ||
        !num("angle", L.angle) || !num("offset", L.offset) || !num("cells", cells) || !num("scale", scale) ||
        !num("octaves", octaves) || !num("seed", seed) || !num("radius", L.radius) || !num("ring", L.ring))
        return false;
    // The lower bounds matter to sample(): a scale of 0 would make valueNoise() take a remainder
    // by zero, and no octaves would leave a zero total to divide by.
    L.cells = std::clamp(int(cells), 1, 256);
    L.scale = std::clamp(int(scale), 1, 256);
    L.octaves = std::clamp(int(octaves), 1, 8);
    L.seed = std::uint32_t(std::max(0.0f, seed));
    // Stripes divide by the period.
    if (L.period <= 0.0f) {
        error = "\"period\" must be positive";
        return false;
    }
    if (j.contains("blend")) {
        if (!j["blend"].is_string()) {
            error = "\"blend\" must be a string";
            return false;
        }
        L.blend = j["blend"].get<std::string>();
        if (L.blend != "normal" && L.blend != "multiply" && L.blend != "add") {
            error = "unknown blend \"" + L.blend + "\" (normal, multiply, add)";
            return false;
        }
    }
    if (j.contains("direction")) {
        if (!j["direction"].is_string()) {
            error = "\"direction\" must be a string";
            return false;
        }
        L.direction = j["direction"].get<std::string>();
        if (L.direction != "vertical" && L.direction != "horizontal" && L.direction != "radial") {
            error = "unknown direction \"" + L.direction + "\" (vertical, horizontal, radial)";
            return false;
        }
    }
    // Like num(), an absent key counts as success and leaves the default in place. The exact
    // length is checked first, so out is never written past its n elements.
    auto arr = [&](const char* key, float* out, std::size_t n) {
        if (!j.contains(key)) return true;
        const auto& v = j[key];
        if (!v.is_array() || v.size() != n) {
            error = std::string("\"") + key + "\" must be a list of " + std::to_string(n) + " numbers";
            return false;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!v[i].is_number()) {
                error = std::string("\"") + key + "\" must hold numbers";
                return false;
            }
            out[i] = v[i].get<float>();
        }
        return true;
    };
    // Both spellings write the same field; "center" is read last and wins when both are given.
    if (!(arr("rect", L.rect, 4) && arr("centre", L.centre, 2) && arr("center", L.centre, 2))) return false;
    const char* names[] = {"solid", "stripes", "checker", "gradient", "noise", "rect", "circle"};
    for (int i = 0; i < 7; ++i)
        if (L.pattern == names[i]) L.kind = Pattern(i);
    L.blendKind = L.blend == "multiply" ? Blend::Multiply : L.blend == "add" ? Blend::Add : Blend::Normal;
    L.dir = L.direction == "horizontal" ? Direction::Horizontal
            : L.direction == "radial"   ? Direction::Radial
                                        : Direction::Vertical;
    return true;
}

// Colour of layer L at pixel (x, y); alpha is the layer's coverage.
Color sample(const Layer& L, int x, int y, int w, int h) {
    const Color& a = L.colors[0];
    // Without a second colour the rest of the pattern is the first colour at zero alpha, which
    // lets the layers below show through.
    Color b = L.colors.size() > 1 ? L.colors[1] : Color(a.x, a.y, a.z, 0.0f);
    // Samples at the pixel's centre, so the pattern is not shifted by half a pixel.
    float fx = (float(x) + 0.5f), fy = (float(y) + 0.5f);
    if (L.kind == Pattern::Solid) return a;
    if (L.kind == Pattern::Stripes) {
        float r = L.angle * kDeg2Rad;
        // Distance along the direction the angle gives: 0 degrees makes upright stripes, 90
        // degrees level ones.
        float s = fx * std::cos(r) + fy * std::sin(r) + L.offset;
        // Remainder by floor, which stays in range for negative distances too. With period 16, s =
        // -3 gives t = 13, past the default width of 8, so the pixel takes b.
        float t = s - std::floor(s / L.period) * L.period;
        float width = L.width < 0.0f ? L.period * 0.5f : L.width;
        return t < width ? a : b;
    }
    if (L.kind == Pattern::Checker) {
        // Cells are counted across the whole texture, whatever its size. At 64 pixels and 8 cells,
        // x = 9 falls in column 1; in row 0 the sum is odd and gives b.
        int cx = int(fx * float(L.cells) / float(w)), cy = int(fy * float(L.cells) / float(h));
        return ((cx + cy) & 1) ? b : a;
    }
    if (L.kind == Pattern::Gradient) {
        // Position along the gradient, 0 to 1. The radial form doubles the distance from the
        // centre, so it reaches 1 at the middle of each side and the corners are clamped.
        float t;
        if (L.dir == Direction::Horizontal)
            t = fx / float(w);
        else if (L.dir == Direction::Radial)
            t = clamp01(glm::length(Vec2(fx / float(w) - 0.5f, fy / float(h) - 0.5f)) * 2.0f);
        else
            t = fy / float(h);
        // Colours are spaced evenly. With three of them, t = 0.75 gives pos = 1.5, halfway between
        // the second and the third.
        float pos = t * float(L.colors.size() - 1);
        // At t = 1 the index would name the last colour, which has no successor; the limit keeps
        // it on the last pair.
        std::size_t i = std::min(std::size_t(pos), L.colors.size() - 2);
        return glm::mix(L.colors[i], L.colors[i + 1], clamp01(pos - float(i)));
    }
    if (L.kind == Pattern::Noise) {
        float v = 0.0f, amp = 1.0f, total = 0.0f;
        int period = L.scale;
        // Each octave doubles the lattice and halves the weight, under its own seed so the layers
        // of detail do not line up. Three octaves weigh 1 + 0.5 + 0.25, and dividing by that 1.75
        // keeps the mix within 0 to 1.
        for (int o = 0; o < L.octaves; ++o) {
            v += amp * valueNoise(fx / float(w) * float(period), fy / float(h) * float(period), period,
                                  L.seed + std::uint32_t(o));
            total += amp;
            amp *= 0.5f;
            period *= 2;
        }
        return glm::mix(a, b, v / total);
    }
    if (L.kind == Pattern::Rect) {
        float u = fx / float(w), v = fy / float(h);
        // The right and bottom edges are excluded, so rectangles that share an edge do not both
        // cover a pixel there.
        bool in = u >= L.rect[0] && v >= L.rect[1] && u < L.rect[0] + L.rect[2] && v < L.rect[1] + L.rect[3];
        return in ? a : b;
    }
    // circle
    float d = glm::length(Vec2(fx / float(w) - L.centre[0], fy / float(h) - L.centre[1]));
    // With radius 0.25 and ring 0.05 the band covers distances 0.20 to 0.25. Distance is measured
    // in fractions of each side, so a texture that is not square shows an ellipse.
    bool in = d <= L.radius && (L.ring <= 0.0f || d >= L.radius - L.ring);
    return in ? a : b;
}

} // namespace

// Checks the whole definition before allocating any pixels, then runs each pixel through the
// layers in list order. On failure out may already have been reset and named, so only a true
// return makes it usable.
bool TextureLibrary::generate(const nlohmann::json& j, TextureData& out, std::string& error) {
    if (!assetjson::onlyKeys(j, {"name", "size", "repeat", "smooth", "layers", "renderTarget"}, error))
        return false;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get_ref<const std::string&>().empty()) {
        error = "a texture needs a non-empty \"name\"";
        return false;
    }
    out = TextureData{};
    out.name = j["name"].get<std::string>();
    auto fail = [&](const std::string& what) {
        error = "texture \"" + out.name + "\": " + what;
        return false;
    };
    int w = 64, h = 64;
    if (j.contains("size")) {
        const auto& s = j["size"];
        if (s.is_number_integer())
            w = h = s.get<int>();
        else if (s.is_array() && s.size() == 2 && s[0].is_number_integer() && s[1].is_number_integer()) {
            w = s[0].get<int>();
            h = s[1].get<int>();
        } else
            return fail("\"size\" is a whole number or [width, height]");
    }
    if (w < 1 || h < 1 || w > kMaxSize || h > kMaxSize)
        return fail("size must be between 1 and " + std::to_string(kMaxSize) + " pixels");
    // Types are checked first because value() throws when a key is present with another type.
    for (const char* key : {"repeat", "smooth"})
        if (j.contains(key) && !j[key].is_boolean())
            return fail(std::string("\"") + key + "\" must be true or false");
    out.repeat = j.value("repeat", true);
    out.smooth = j.value("smooth", true);
    if (j.contains("renderTarget")) {
        if (!j["renderTarget"].is_boolean()) return fail("\"renderTarget\" must be true or false");
        out.renderTarget = j["renderTarget"].get<bool>();
    }
    if (out.renderTarget) {
        // Its pixels come from the camera that draws into it.
        if (j.contains("layers")) return fail("a render target has no \"layers\"");
        // Returns with a size but an empty rgba; takeAverage() and loadPixels() both allow for
        // that.
        out.width = w;
        out.height = h;
        out.repeat = false;
        return true;
    }
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
        return fail("needs a non-empty \"layers\" list");
    std::vector<Layer> layers;
    for (const auto& lj : j["layers"]) {
        Layer L;
        std::string err;
        // Layers are counted from 1 in messages.
        if (!readLayer(lj, L, err)) return fail("layer " + std::to_string(layers.size() + 1) + ": " + err);
        layers.push_back(std::move(L));
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Starts as transparent black, so a multiply layer at the very bottom stays black.
            Color c(0.0f);
            for (const Layer& L : layers) {
                Color s = sample(L, x, y, w, h);
                // Coverage times opacity decides how far the blended colour replaces the one
                // below. Alpha builds up the same way: two layers at 0.5 give 0.5, then 0.75.
                float k = clamp01(s.w * L.opacity);
                Vec3 rgb(s);
                if (L.blendKind == Blend::Multiply)
                    rgb = Vec3(c) * rgb;
                else if (L.blendKind == Blend::Add)
                    rgb = glm::min(Vec3(c) + rgb, Vec3(1.0f));
                c = Color(glm::mix(Vec3(c), rgb, k), c.w + k * (1.0f - c.w));
            }
            std::uint8_t* p = &out.rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            for (int i = 0; i < 4; ++i)
                p[i] = std::uint8_t(std::lround(clamp01(c[i]) * 255.0f));
        }
    return true;
}

int TextureLibrary::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
}

namespace {

// Stores the mean colour in the range 0 to 1: red values 255 and 0 give 255 / 510 = 0.5. Without
// pixels it keeps the average already there, so a texture whose pixels parse() has dropped passes
// through place() unharmed.
void takeAverage(TextureData& t) {
    if (t.rgba.empty()) return;
    double sum[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < t.rgba.size(); ++i)
        sum[i % 4] += t.rgba[i];
    double n = double(t.rgba.size() / 4) * 255.0;
    t.average = Color(float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), 1.0f);
}

} // namespace

// For textures that come without a JSON definition. Resetting the source matters when the name was
// in use: otherwise loadPixels() could bring back the pixels of the replaced texture.
int TextureLibrary::add(TextureData t) {
    const int id = place(std::move(t));
    sources_[std::size_t(id)] = Source{};
    return id;
}

// Enters a texture, or replaces the one of the same name in place. A replacement keeps its id and
// its object, so pointers from texture() still point at it. The caller must set the matching entry
// in sources_ afterwards.
int TextureLibrary::place(TextureData t) {
    takeAverage(t);
    auto it = byName_.find(t.name);
    if (it != byName_.end()) {
        TextureData& old = *textures_[std::size_t(it->second)];
        // Must come before the move, which overwrites the old revision. A higher number tells
        // users of the texture that its content changed.
        t.revision = old.revision + 1;
        old = std::move(t);
        return it->second;
    }
    // Copied now because the move on the next line empties t.
    std::string name = t.name;
    // Each texture is allocated on its own, so growing the list does not move it in memory.
    textures_.push_back(std::make_unique<TextureData>(std::move(t)));
    sources_.emplace_back();
    int id = int(textures_.size() - 1);
    byName_.emplace(std::move(name), id);
    return id;
}

// Makes sure the pixels are in memory and returns whether they are. It tries the cache, then the
// kept definition; render targets and textures without a definition have neither.
bool TextureLibrary::loadPixels(int id) const {
    if (id < 0 || id >= int(textures_.size())) return false;
    TextureData& t = *textures_[std::size_t(id)];
    const Source& from = sources_[std::size_t(id)];
    if (!t.rgba.empty()) return true;
    if (t.renderTarget || from.definition.empty()) return false;
    const std::size_t size = std::size_t(t.width) * std::size_t(t.height) * 4;
    TextureData back;
    // The size must match the texture as registered, since only the bytes are taken over.
    if (!readCached(cache_, from.key, t.name, back) || back.rgba.size() != size) {
        // The entry went missing or bad since the load: make the pixels again.
        std::string why;
        nlohmann::json def = parseJsonText(from.definition, why);
        back = TextureData{};
        if (def.is_discarded() || !generate(def, back, why) || back.rgba.size() != size) return false;
        writeCached(cache_, from.key, back);
    }
    // Name, average and revision stay as they were: the same pixels returned, so nothing counts as
    // changed.
    t.rgba = std::move(back.rgba);
    return true;
}

// Drops the pixels if the library is set to free them on upload. Swapping with an empty vector
// gives the memory back, which clear() would not.
void TextureLibrary::uploaded(int id) const {
    if (!freeOnUpload_ || id < 0 || id >= int(textures_.size())) return;
    std::vector<std::uint8_t>().swap(textures_[std::size_t(id)]->rgba);
}

const TextureData* TextureLibrary::texture(int id) const {
    return id >= 0 && id < int(textures_.size()) ? textures_[std::size_t(id)].get() : nullptr;
}

std::vector<std::string> TextureLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& kv : byName_)
        out.push_back(kv.first);
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

// A cached texture: width, height, repeat, smooth, then the RGBA bytes.
struct TextureHeader {
    std::int32_t width, height;
    // The padding is spelled out so that all 12 bytes have a set value when the header is copied
    // to disk raw.
    std::uint8_t repeat, smooth, pad[2];
};

} // namespace

// The generator version goes into the key, so raising it makes old entries go unfound. Raise it
// whenever painting or the header layout changes, or the cache keeps serving old results. dump()
// writes object keys in sorted order, so their order in the source does not matter.
std::uint64_t TextureLibrary::cacheKey(const nlohmann::json& def) {
    const std::string version = "texture/" + std::to_string(kGeneratorVersion) + "/";
    return DiskCache::hash(def.dump(), DiskCache::hash(version));
}

// Reads an entry and treats a malformed one as a miss. out is written only after all checks pass.
// The name comes from the caller, as the entry does not hold it.
bool TextureLibrary::readCached(const DiskCache& cache, std::uint64_t key, const std::string& name, TextureData& out) {
    auto bytes = cache.read("textures", key);
    if (!bytes || bytes->size() < sizeof(TextureHeader)) return false;
    TextureHeader h;
    std::memcpy(&h, bytes->data(), sizeof h);
    if (h.width < 1 || h.height < 1 || h.width > kMaxSize || h.height > kMaxSize || h.repeat > 1 || h.smooth > 1)
        return false;
    const std::size_t size = std::size_t(h.width) * std::size_t(h.height) * 4;
    // The length must match exactly: a 64 x 64 texture takes 12 + 16384 = 16396 bytes, and a
    // cut-off entry is refused.
    if (bytes->size() != sizeof h + size) return false;
    out = TextureData{};
    out.name = name;
    out.width = h.width;
    out.height = h.height;
    out.repeat = h.repeat != 0;
    out.smooth = h.smooth != 0;
    // The read buffer becomes the pixels: no second copy of every texture while it loads.
    bytes->erase(bytes->begin(), bytes->begin() + sizeof h);
    out.rgba = std::move(*bytes);
    return true;
}

// The result matters to parse(), which drops pixels only when they were stored.
bool TextureLibrary::writeCached(const DiskCache& cache, std::uint64_t key, const TextureData& t) {
    TextureHeader h{t.width, t.height, std::uint8_t(t.repeat), std::uint8_t(t.smooth), {0, 0}};
    std::vector<std::uint8_t> bytes(sizeof h + t.rgba.size());
    std::memcpy(bytes.data(), &h, sizeof h);
    std::copy(t.rgba.begin(), t.rgba.end(), bytes.begin() + sizeof h);
    return cache.write("textures", key, bytes);
}

bool TextureLibrary::loadDirectory(const std::string& directory, std::string* error) {
    return assetjson::loadFolder(directory, [&](const std::string& f) { return loadFile(f, error); }, error);
}

bool TextureLibrary::loadFile(const std::string& path, std::string* error) {
    std::string text;
    if (!assetjson::readFile(path, text)) {
        if (error) *error = path + ": cannot read the file";
        return false;
    }
    return parse(text, path, error);
}

// Loads one texture, a plain list, or a list under "textures". Nothing enters the library unless
// every entry is good.
bool TextureLibrary::parse(std::string_view jsonText, const std::string& source, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = source + ": " + what;
        return false;
    };
    std::string why;
    nlohmann::json j = parseJsonText(jsonText, why);
    if (j.is_discarded()) return fail("not valid JSON: " + why);
    const nlohmann::json* list = &j;
    nlohmann::json single;
    if (j.is_object() && j.contains("textures")) {
        std::string err;
        if (!assetjson::onlyKeys(j, {"textures"}, err)) return fail(err);
        list = &j["textures"];
    } else if (j.is_object()) {
        single = nlohmann::json::array({j});
        list = &single;
    }
    if (!list->is_array()) return fail("expected a texture, a list of textures or {\"textures\": [...]}");
    // Generate everything first so a bad entry leaves the library as it was.
    // Textures are independent: each comes from the cache or its own thread.
    const std::size_t n = list->size();
    std::vector<TextureData> made(n);
    std::vector<std::string> errors(n);
    // Not vector<bool>: that packs flags into shared bytes, and threads writing neighbouring ones
    // would race.
    std::vector<char> hits(n, 0);
    std::vector<Source> sources(n);
    // Makes entry i. It writes only to slot i of each list, so the threads need no lock.
    auto one = [&](std::size_t i) {
        const nlohmann::json& def = (*list)[i];
        const std::uint64_t key = cacheKey(def);
        bool onDisk = false;
        // The name's type is checked because get_ref() throws on a mismatch. Entries that fail
        // here go on to generate(), which words the error.
        if (cache_.enabled() && def.is_object() && def.contains("name") && def["name"].is_string() &&
            !def.contains("renderTarget")) {
            if (readCached(cache_, key, def["name"].get_ref<const std::string&>(), made[i])) hits[i] = onDisk = true;
        }
        if (!hits[i] && generate(def, made[i], errors[i]) && cache_.enabled() && !made[i].renderTarget)
            onDisk = writeCached(cache_, key, made[i]);
        // Here, on its own thread, so the pixels of all of them are never held at once.
        if (onDemand_ && onDisk) {
            // The average needs the pixels, so it is taken before they go. The definition is kept
            // as text to remake them if the cache entry is lost.
            takeAverage(made[i]);
            std::vector<std::uint8_t>().swap(made[i].rgba);
            sources[i] = Source{key, def.dump()};
        }
    };
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // fetch_add gives each index to exactly one thread, and a thread that finishes early takes
        // the next.
        for (std::size_t i; (i = next.fetch_add(1)) < n;) one(i);
    };
    // The calling thread works too, hence one less: 10 textures on 8 cores use 3 helpers. An
    // unknown core count reads as 0 and is raised to 1, giving none; an empty list subtracts
    // nothing and stays at 0.
    const std::size_t helpers = std::min<std::size_t>(n, std::clamp(std::thread::hardware_concurrency(), 1u, 4u)) - (n > 0);
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < helpers; ++t) pool.emplace_back(worker);
    worker();
    // The threads use this function's locals by reference, so they must end before the results are
    // read.
    for (auto& t : pool) t.join();
    // Checked in list order, so the same input reports the same error whichever thread finished
    // first. A name repeated within the list is refused, while one already in the library is
    // replaced below.
    for (std::size_t i = 0; i < n; ++i) {
        if (!errors[i].empty()) return fail(errors[i]);
        for (std::size_t k = 0; k < i; ++k)
            if (made[k].name == made[i].name) return fail("texture \"" + made[i].name + "\" is defined twice");
    }
    for (char h : hits) cacheHits_ += h;
    for (std::size_t i = 0; i < n; ++i) {
        // Only the calling thread touches the library's lists, so new ids follow the order of the
        // definitions.
        const int id = place(std::move(made[i]));
        sources_[std::size_t(id)] = std::move(sources[i]);
    }
    return true;
}

} // namespace dl
