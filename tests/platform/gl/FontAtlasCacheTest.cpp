/*
 * Checks that a baked font atlas is stored on disk, read back unchanged and baked again when its
 * stored data is damaged or other fonts are asked for. The atlases share nothing but the cache
 * directory, so whatever one finds there was written by an earlier bake. setCache comes before
 * bake, and fromCache then tells which way the atlas was made.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/gl/FontAtlas.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

bool sameAtlas(const FontAtlas& a, const FontAtlas& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.pixels() != b.pixels()) return false;
    if (a.glyphWidth() != b.glyphWidth() || a.glyphHeight() != b.glyphHeight() || a.glyphPixels() != b.glyphPixels())
        return false;
    for (bool bold : {false, true})
        for (std::uint32_t cp : {std::uint32_t('A'), std::uint32_t('g'), std::uint32_t(0xe9)}) {
            // A glyph missing from either atlas counts as a difference, even if both lack it. The
            // rectangles are compared byte by byte, because a cached atlas must match exactly and
            // not just closely.
            const auto *ga = a.glyph(bold, cp), *gb = b.glyph(bold, cp);
            if (!ga || !gb || std::memcmp(&ga->uv, &gb->uv, sizeof ga->uv) != 0 || ga->advance != gb->advance)
                return false;
            if (a.kerning(bold, 'A', 'V') != b.kerning(bold, 'A', 'V')) return false;
        }
    return std::memcmp(&a.white(), &b.white(), sizeof(FontAtlas::UvRect)) == 0;
}

TEST(FontAtlasCache, ASecondBakeReadsTheAtlasBackAndADamagedOneIsBakedAgain) {
    test::TempDir dir;
    std::string err;
    FontAtlas first;
    first.setCache(DiskCache(dir.path()));
    if (!first.bake(err)) GTEST_SKIP() << "DejaVu Sans is not installed: " << err;
    EXPECT_FALSE(first.fromCache());

    FontAtlas second;
    second.setCache(DiskCache(dir.path()));
    ASSERT_TRUE(second.bake(err));
    EXPECT_TRUE(second.fromCache());
    EXPECT_TRUE(sameAtlas(first, second));

    // Spoil every entry: the next bake starts over and gives the same atlas.
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        if (e.is_regular_file()) fs::resize_file(e.path(), fs::file_size(e.path()) / 2);
    // The files are still there at half their length, so the bake has to detect the damage itself
    // and not just a missing entry.
    FontAtlas third;
    third.setCache(DiskCache(dir.path()));
    ASSERT_TRUE(third.bake(err));
    EXPECT_FALSE(third.fromCache());
    EXPECT_TRUE(sameAtlas(first, third));

    // Other font files are another key.
    FontAtlas other;
    other.setCache(DiskCache(dir.path()));
    other.bake(err, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
               "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_FALSE(other.fromCache());
}

} // namespace
} // namespace dl
