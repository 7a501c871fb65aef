/*
 * Builds the textures and metrics for text and icons: a colour atlas with a white block and the
 * icons, and a one-byte atlas of glyph distance fields for a regular and a bold font. bake does
 * the work on the CPU, either by restoring a cached result or by rasterising, packing and
 * composing. upload then sends the kept pixels to GL and may be repeated. Text layout decodes
 * UTF-8 with nextCodepoint and looks up glyph and kerning, which read the tables bake filled. The
 * cached form is raw memory, so serialise and restore must agree field by field.
 */
#include "platform/gl/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/render/AssetJson.h"
#include "engine/render/IconSet.h"

namespace dl {

namespace {

// A width of 0 marks a glyph without an image, such as the space; it still holds its place in the
// list.
struct Bitmap {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px; // RGBA for the white block and icons, one distance byte a glyph pixel
    int x = 0, y = 0;             // placement in its atlas
};

constexpr std::uint32_t kFirst = 32, kLast = 255;
// Empty pixels around each entry keep linear filtering from picking up a neighbour.
constexpr int kGap = 2;
constexpr int kColourWidth = 512, kGlyphWidth = 1024;

// Shelf packing, tallest first keeps the shelves tight; the height is only the
// rows the shelves use (a power of two left much of it empty for the driver to keep).
int pack(std::vector<Bitmap>& bitmaps, int width) {
    // Sorts indices and leaves the bitmaps in place, because bake later finds each one by its
    // position in the list.
    std::vector<std::size_t> order(bitmaps.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return bitmaps[a].h > bitmaps[b].h; });
    int x = kGap, y = kGap, shelf = 0;
    for (std::size_t i : order) {
        Bitmap& b = bitmaps[i];
        if (b.w == 0) continue;
        // At width 512, bitmaps 100 wide land at x 2, 104, 206, 308 and 410. The last needs 410 +
        // 100 + 2 = 512 and still fits; a sixth opens a new shelf.
        if (x + b.w + kGap > width) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        b.x = x;
        b.y = y;
        x += b.w + kGap;
        shelf = std::max(shelf, b.h);
    }
    const int used = y + shelf + kGap;
    // Rounds up to a multiple of 16, so 130 used rows become 144.
    return std::max(16, (used + 15) / 16 * 16);
}

// Copies each bitmap row by row to its packed place. Gaps stay 0, which is transparent in the
// colour atlas and far outside the outline in the glyph atlas.
std::vector<std::uint8_t> compose(const std::vector<Bitmap>& bitmaps, int width, int height, int bytes) {
    std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height) * std::size_t(bytes), 0);
    const std::size_t n = std::size_t(bytes);
    for (const Bitmap& b : bitmaps)
        for (int row = 0; row < b.h; ++row)
            std::copy_n(&b.px[std::size_t(row) * std::size_t(b.w) * n], std::size_t(b.w) * n,
                        &out[(std::size_t(b.y + row) * std::size_t(width) + std::size_t(b.x)) * n]);
    return out;
}

} // namespace

FontAtlas::FontAtlas() = default;

// Needs the GL context of the textures to be current; an atlas that was never uploaded makes no GL
// call.
FontAtlas::~FontAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (glyphTexture_) glDeleteTextures(1, &glyphTexture_);
}

namespace {

// Writes the value's bytes as they lie in memory, so T must be trivially copyable and the result
// depends on this build's layout and byte order.
template <class T> void put(std::vector<std::uint8_t>& out, const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}
template <class T> void putAll(std::vector<std::uint8_t>& out, const std::vector<T>& v) {
    // The element count goes first, so that getAll can compare it with what it expects.
    put(out, std::uint64_t(v.size()));
    const auto* p = reinterpret_cast<const std::uint8_t*>(v.data());
    out.insert(out.end(), p, p + v.size() * sizeof(T));
}

// Reads what put() wrote; any shortfall makes the whole entry bad.
struct Reader {
    const std::vector<std::uint8_t>& in;
    std::size_t at = 0;
    bool ok = true;
    template <class T> T get() {
        T v{};
        // at never passes the end, so the subtraction cannot wrap. After one failure every later
        // read yields zeros, which lets restore make several reads before it looks at ok.
        if (!ok || in.size() - at < sizeof v) {
            ok = false;
            return v;
        }
        std::memcpy(&v, in.data() + at, sizeof v);
        at += sizeof v;
        return v;
    }
    template <class T> bool getAll(std::vector<T>& v, std::size_t expected) {
        auto n = get<std::uint64_t>();
        // The count is checked before resize, so a damaged one cannot cause a huge allocation.
        // Dividing the remaining bytes avoids the overflow that multiplying n could bring.
        if (!ok || n != expected || (in.size() - at) / sizeof(T) < n) return ok = false;
        v.resize(n);
        std::memcpy(v.data(), in.data() + at, n * sizeof(T));
        at += n * sizeof(T);
        return true;
    }
};

} // namespace

// The order here is the format. A change to it needs the same change in restore, and a new
// kBakerVersion so that older entries are no longer found.
std::vector<std::uint8_t> FontAtlas::serialise() const {
    std::vector<std::uint8_t> out;
    put(out, std::int32_t(width_));
    put(out, std::int32_t(height_));
    put(out, white_);
    put(out, icons_);
    for (const Font& f : fonts_) {
        put(out, std::uint8_t(f.loaded));
        put(out, f.ascent);
        put(out, f.lineHeight);
        put(out, f.scale);
        putAll(out, f.ascii);
        putAll(out, f.kern);
    }
    putAll(out, pixels_);
    put(out, std::int32_t(glyphWidth_));
    put(out, std::int32_t(glyphHeight_));
    putAll(out, glyphPixels_);
    return out;
}

// Reads everything into locals and assigns the members only at the end, so a bad entry returns
// false and leaves the atlas as it was.
bool FontAtlas::restore(const std::vector<std::uint8_t>& bytes) {
    Reader r{bytes};
    const int w = r.get<std::int32_t>(), h = r.get<std::int32_t>();
    // The limits bound the pixel count computed from these sizes before it is used.
    if (!r.ok || w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    UvRect white = r.get<UvRect>();
    auto icons = r.get<decltype(icons_)>();
    Font fonts[2];
    for (Font& f : fonts) {
        const std::uint8_t loaded = r.get<std::uint8_t>();
        f.loaded = loaded == 1;
        f.ascent = r.get<float>();
        f.lineHeight = r.get<float>();
        f.scale = r.get<float>();
        if (!r.ok || loaded > 1) return false;
        // A loaded font must have 256 glyph slots and 95 * 95 kerning pairs, an unloaded one none;
        // glyph and kerning index these tables without checking their size.
        r.getAll(f.ascii, f.loaded ? kLast + 1 : 0);
        r.getAll(f.kern, f.loaded ? 95 * 95 : 0);
    }
    std::vector<std::uint8_t> pixels, glyphPixels;
    r.getAll(pixels, std::size_t(w) * std::size_t(h) * 4);
    const int gw = r.get<std::int32_t>(), gh = r.get<std::int32_t>();
    if (!r.ok || gw < 1 || gh < 1 || gw > 8192 || gh > 8192) return false;
    r.getAll(glyphPixels, std::size_t(gw) * std::size_t(gh));
    // Bytes left over also make the entry bad.
    if (!r.ok || r.at != bytes.size()) return false;
    width_ = w;
    height_ = h;
    white_ = white;
    icons_ = icons;
    fonts_[0] = std::move(fonts[0]);
    fonts_[1] = std::move(fonts[1]);
    pixels_ = std::move(pixels);
    glyphWidth_ = gw;
    glyphHeight_ = gh;
    glyphPixels_ = std::move(glyphPixels);
    return true;
}

// Decodes one UTF-8 sequence and moves i past it; i must be below s.size() on entry. The bytes C3
// A9 have one continuation byte: C3 leaves 3, and 3 * 64 + 0x29 is 0xE9. A bad lead byte gives '?'
// and uses up one byte, so a caller's loop still advances.
std::uint32_t FontAtlas::nextCodepoint(std::string_view s, std::size_t& i) {
    auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) return '?';
    std::uint32_t cp = c & (0x3fu >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call reads it as the start of a new
        // character.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 2) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3fu);
    }
    return cp;
}

// Fills the atlas from the cache or from the font files. A font that fails adds to error and makes
// the result false, but the icons and the other font are still baked and usable.
bool FontAtlas::bake(std::string& error, const std::string& regularPath, const std::string& boldPath) {
    error.clear();
    fromCache_ = false;
    const std::string paths[2] = {regularPath, boldPath};
    std::string ttf[2];
    bool readable[2];
    // The key covers the settings that shape the result and then the contents of both font files,
    // so a replaced font leads to a new entry even under the same path.
    std::uint64_t key = DiskCache::hash("font-atlas/" + std::to_string(kBakerVersion) + "/" +
                                        std::to_string(kBakeSize) + "/" + std::to_string(kSdfPadding) + "/" +
                                        std::to_string(kIconSize) + "/" + std::to_string(int(Icon::Count)) + "/" +
                                        std::to_string(sizeof(Glyph)) + "/");
    for (int fi = 0; fi < 2; ++fi) {
        readable[fi] = assetjson::readFile(paths[fi], ttf[fi]);
        key = DiskCache::hash(readable[fi] ? ttf[fi] : std::string("missing"), key);
    }
    if (readable[0] && readable[1] && cache_.enabled()) {
        if (auto bytes = cache_.read("fonts", key); bytes && restore(*bytes)) {
            fromCache_ = true;
            return true;
        }
    }
    std::vector<Bitmap> bitmaps;
    // White block first: plain rects sample its middle.
    Bitmap white;
    white.w = white.h = 4;
    white.px.assign(4 * 4 * 4, 255);
    bitmaps.push_back(white);
    // Starts at 1 because the white block holds slot 0; icon i is therefore bitmaps[i], which the
    // UV loop below relies on.
    for (std::size_t i = 1; i < std::size_t(Icon::Count); ++i) {
        Bitmap b;
        b.w = b.h = kIconSize;
        IconSet::raster(Icon(i), kIconSize, b.px);
        bitmaps.push_back(std::move(b));
    }
    std::vector<Bitmap> glyphs;
    for (int fi = 0; fi < 2; ++fi) {
        Font& f = fonts_[fi];
        // Clears what an earlier bake left, so a font that now fails is not used with old glyphs.
        f = Font{};
        if (!readable[fi]) {
            error += (error.empty() ? "" : "; ") + paths[fi] +
                     ": cannot read the font (install fonts-dejavu-core)";
            continue;
        }
        const auto* data = reinterpret_cast<const unsigned char*>(ttf[fi].data());
        stbtt_fontinfo infoStore;
        stbtt_fontinfo* info = &infoStore;
        if (!stbtt_InitFont(info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
            error += (error.empty() ? "" : "; ") + paths[fi] + ": not a usable TrueType font";
            continue;
        }
        f.loaded = true;
        f.scale = stbtt_ScaleForPixelHeight(info, kBakeSize);
        int asc, desc, gap;
        stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
        f.ascent = float(asc) * f.scale;
        // The descent is negative in the font's metrics, so subtracting it adds the part below the
        // baseline.
        f.lineHeight = float(asc - desc + gap) * f.scale;
        f.ascii.assign(kLast + 1, Glyph{});
        std::vector<std::uint32_t> cps;
        for (std::uint32_t cp = kFirst; cp <= kLast; ++cp) {
            // 127 to 159 are control characters; their slots stay empty and glyph falls back to
            // '?'.
            if (cp >= 127 && cp < 160) continue;
            Glyph& g = f.ascii[cp];
            int adv, lsb;
            stbtt_GetCodepointHMetrics(info, int(cp), &adv, &lsb);
            g.advance = float(adv) * f.scale;
            if (!stbtt_FindGlyphIndex(info, int(cp))) continue;
            g.present = true;
            cps.push_back(cp);
        }
        // Distance fields are slow to make; spread the glyphs over a few threads.
        std::vector<Bitmap> made(cps.size());
        // Each thread takes every step-th glyph: with four threads, number 1 makes glyphs 1, 5, 9
        // and so on. made has its full size beforehand and each slot has one writer, so no lock is
        // needed.
        auto work = [&](std::size_t from, std::size_t step) {
            for (std::size_t k = from; k < cps.size(); k += step) {
                int w = 0, h = 0, xo = 0, yo = 0;
                // The outline has the value 128, falling to 0 at kSdfPadding pixels outside. A
                // padding of 8 would give 16 steps a pixel.
                unsigned char* sdf = stbtt_GetCodepointSDF(info, f.scale, int(cps[k]), kSdfPadding, 128,
                                                           128.0f / float(kSdfPadding), &w, &h, &xo, &yo);
                Bitmap& b = made[k];
                if (sdf && w > 0 && h > 0) {
                    b.w = w;
                    b.h = h;
                    b.x = xo; // offsets until packing
                    b.y = yo;
                    b.px.assign(sdf, sdf + std::size_t(w) * std::size_t(h));
                }
                if (sdf) stbtt_FreeSDF(sdf, nullptr);
            }
        };
        // hardware_concurrency may return 0, hence the lower bound. The calling thread takes share
        // 0 itself, so one thread means no pool.
        std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
        std::vector<std::thread> pool;
        for (std::size_t t = 1; t < threads; ++t)
            pool.emplace_back(work, t, threads);
        work(0, threads);
        for (std::thread& t : pool)
            t.join();
        // The box is relative to the pen position on the baseline and includes the padding. Blank
        // glyphs are moved along too, so the list keeps one entry for each present code point.
        for (std::size_t k = 0; k < cps.size(); ++k) {
            Glyph& g = f.ascii[cps[k]];
            Bitmap& b = made[k];
            if (b.w > 0) {
                g.x0 = float(b.x);
                g.y0 = float(b.y);
                g.x1 = float(b.x + b.w);
                g.y1 = float(b.y + b.h);
            }
            b.x = b.y = 0;
            glyphs.push_back(std::move(b));
        }
        // Pairs of the characters 32 to 126, in 1/64 pixel so that fractions survive in 16 bits:
        // -1.5 pixels is stored as -96.
        f.kern.assign(95 * 95, 0);
        for (int a = 0; a < 95; ++a)
            for (int b = 0; b < 95; ++b)
                f.kern[std::size_t(a * 95 + b)] = std::int16_t(std::lround(
                    float(stbtt_GetCodepointKernAdvance(info, 32 + a, 32 + b)) * f.scale * 64.0f));
    }

    // Two atlases: colour for the white block and the icons, one byte a pixel
    // for the glyphs' distances (a quarter of the memory they took as RGBA).
    height_ = pack(bitmaps, kColourWidth);
    width_ = kColourWidth;
    pixels_ = compose(bitmaps, width_, height_, 4);
    glyphHeight_ = pack(glyphs, kGlyphWidth);
    glyphWidth_ = kGlyphWidth;
    glyphPixels_ = compose(glyphs, glyphWidth_, glyphHeight_, 1);

    auto uvOf = [](const Bitmap& b, int w, int h) {
        return UvRect{float(b.x) / float(w), float(b.y) / float(h), float(b.x + b.w) / float(w),
                      float(b.y + b.h) / float(h)};
    };
    const Bitmap& wb = bitmaps[0];
    // Sample the middle of the white block so filtering never reaches its edge.
    white_ = UvRect{(float(wb.x) + 1.5f) / float(width_), (float(wb.y) + 1.5f) / float(height_),
                    (float(wb.x) + 2.5f) / float(width_), (float(wb.y) + 2.5f) / float(height_)};
    for (std::size_t i = 1; i < std::size_t(Icon::Count); ++i)
        icons_[i] = uvOf(bitmaps[i], width_, height_);
    // Walks fonts and code points in the same order, with the same skips, as the loop that filled
    // glyphs. If the two differ, glyphs get each other's images.
    std::size_t next = 0;
    for (Font& f : fonts_) {
        if (!f.loaded) continue;
        for (std::uint32_t cp = kFirst; cp <= kLast; ++cp) {
            if (cp >= 127 && cp < 160) continue;
            Glyph& g = f.ascii[cp];
            if (!g.present) continue;
            g.uv = uvOf(glyphs[next++], glyphWidth_, glyphHeight_);
        }
    }
    // Only a bake without errors is stored, so an atlas lacking a font is not served later.
    if (error.empty() && cache_.enabled()) cache_.write("fonts", key, serialise());
    return error.empty();
}

namespace {

void uploadInto(GLuint& tex, GLint internal, GLenum format, int w, int h, const std::vector<std::uint8_t>& px) {
    if (!tex) glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Rows are packed without padding; the default alignment of 4 would misread one-byte rows
    // whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, px.data());
    // There are no mipmaps, and the default minifying filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

// Needs a current GL context. Before a bake there are no pixels and the texture name is returned
// unchanged, 0 at first. Later calls refill the same textures, so names already handed out stay
// valid.
GLuint FontAtlas::upload() {
    if (pixels_.empty()) return texture_;
    uploadInto(texture_, GL_RGBA8, GL_RGBA, width_, height_, pixels_);
    if (!glyphPixels_.empty()) uploadInto(glyphTexture_, GL_R8, GL_RED, glyphWidth_, glyphHeight_, glyphPixels_);
    return texture_;
}

// Returns nullptr only when the font is not loaded. A slot with a width but no image is still
// returned, and other characters get the slot of '?'.
const FontAtlas::Glyph* FontAtlas::glyph(bool bold, std::uint32_t cp) const {
    const Font& f = fonts_[bold ? 1 : 0];
    if (!f.loaded) return nullptr;
    if (cp <= kLast && cp >= kFirst && (f.ascii[cp].present || f.ascii[cp].advance > 0.0f))
        return &f.ascii[cp];
    return &f.ascii['?'];
}

float FontAtlas::kerning(bool bold, std::uint32_t a, std::uint32_t b) const {
    const Font& f = fonts_[bold ? 1 : 0];
    if (!f.loaded || a < 32 || a > 126 || b < 32 || b > 126) return 0.0f;
    // The row is the left character: 'A' then 'V' is 33 * 95 + 54 = 3189.
    return float(f.kern[std::size_t((a - 32) * 95 + (b - 32))]) / 64.0f;
}

} // namespace dl
