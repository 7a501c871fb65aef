/*
 * Checks how UiRenderer::breakLines cuts text into lines and how FontAtlas::nextCodepoint decodes
 * UTF-8. The tests share one atlas, baked on first use, and skip when it has no font. Lines come
 * back as begin and end byte offsets with a width, so the tests cut the source text at those
 * offsets and compare the pieces with the original.
 */
#include <gtest/gtest.h>

#include "platform/gl/FontAtlas.h"
#include "platform/gl/UiRenderer.h"

namespace dl {
namespace {

// The atlas bakes on the CPU, so layout needs no display.
const FontAtlas& atlas() {
    static FontAtlas a;
    // A static initialiser runs once, so the bake happens on the first call and later calls reuse
    // the result.
    static bool baked = [] {
        std::string err;
        return a.bake(err);
    }();
    (void)baked;
    return a;
}

TEST(TextLayout, WrapsAtSpacesWithinTheWidth) {
    if (!atlas().hasFont(false)) GTEST_SKIP() << "DejaVu Sans is not installed";
    std::string_view text = "the quick brown fox jumps over the lazy dog";
    std::vector<UiRenderer::TextLine> lines;
    UiRenderer::breakLines(atlas(), text, 20, false, true, 120, lines);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const auto& l : lines) {
        EXPECT_LE(l.width, 120.0f);
        std::string_view s = text.substr(l.begin, l.end - l.begin);
        EXPECT_NE(s.front(), ' ');
        EXPECT_NE(s.back(), ' ');
        joined += (joined.empty() ? "" : " ") + std::string(s);
    }
    // The space at a break belongs to neither line, so joining with one space restores the text.
    EXPECT_EQ(joined, text);
}

TEST(TextLayout, WithoutWrapOnlyNewlinesBreak) {
    if (!atlas().hasFont(false)) GTEST_SKIP() << "DejaVu Sans is not installed";
    std::vector<UiRenderer::TextLine> lines;
    // A width of 10 would force breaks if wrapping were on.
    UiRenderer::breakLines(atlas(), "one line that is long\nsecond", 20, false, false, 10, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_GT(lines[0].width, lines[1].width);
}

TEST(TextLayout, AWordLongerThanTheBoxIsSplitNotLost) {
    if (!atlas().hasFont(false)) GTEST_SKIP() << "DejaVu Sans is not installed";
    std::string_view text = "supercalifragilistic";
    std::vector<UiRenderer::TextLine> lines;
    UiRenderer::breakLines(atlas(), text, 24, true, true, 60, lines);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const auto& l : lines) {
        EXPECT_GT(l.end, l.begin);
        joined += std::string(text.substr(l.begin, l.end - l.begin));
    }
    // No space was dropped here, so the pieces join without a separator.
    EXPECT_EQ(joined, text);
}

TEST(TextLayout, WidthGrowsWithFontSizeAndUtf8Decodes) {
    if (!atlas().hasFont(false)) GTEST_SKIP() << "DejaVu Sans is not installed";
    std::vector<UiRenderer::TextLine> a, b;
    UiRenderer::breakLines(atlas(), "Crème brûlée", 10, false, false, 0, a);
    UiRenderer::breakLines(atlas(), "Crème brûlée", 40, false, false, 0, b);
    EXPECT_NEAR(b[0].width / a[0].width, 4.0f, 0.05f);
    // The bytes c3 a8 give 0x3 << 6 | 0x28 = 0xe8. The byte ff can't start a sequence, so it
    // yields '?' and uses up one byte.
    std::string_view s = "\xc3\xa8\xff";
    std::size_t i = 0;
    EXPECT_EQ(FontAtlas::nextCodepoint(s, i), 0xe8u);
    EXPECT_EQ(FontAtlas::nextCodepoint(s, i), std::uint32_t('?'));
    EXPECT_EQ(i, s.size());
}

} // namespace
} // namespace dl
