/*
 * Checks the per-frame draw lists, the camera's view matrix, the icon rasteriser and the renderer
 * that draws nothing. A frame collects items, text and lines into shared arrays, is handed to a
 * renderer and is then cleared for reuse.
 */
#include <gtest/gtest.h>

#include "engine/render/IconSet.h"
#include "engine/render/RenderFrame.h"
#include "platform/headless/NullRenderer.h"

namespace dl {
namespace {

TEST(RenderFrame, ClearKeepsCapacitySoSteadyFramesDoNotAllocate) {
    RenderFrame f;
    for (int i = 0; i < 300; ++i)
        f.items.emplace_back();
    f.addText("hello", {0, 0, 10, 10}, 12, Color(1));
    // Capacities are read before the clear, as they are the only trace of the storage once the
    // lists are empty.
    auto items = f.items.capacity(), ui = f.ui.capacity(), chars = f.textChars.capacity();
    f.clear();
    EXPECT_TRUE(f.items.empty());
    EXPECT_TRUE(f.ui.empty());
    EXPECT_EQ(f.items.capacity(), items);
    EXPECT_EQ(f.ui.capacity(), ui);
    EXPECT_EQ(f.textChars.capacity(), chars);
}

TEST(RenderFrame, TextAndLinesKeepTheirRanges) {
    RenderFrame f;
    const UiItem& a = f.addText("first", {}, 10, Color(1));
    // Text is looked up by index because adding a second item may grow f.ui, which would
    // invalidate a reference to the first.
    std::size_t ia = f.ui.size() - 1;
    f.addText("second", {}, 10, Color(1));
    EXPECT_EQ(f.text(f.ui[ia]), "first");
    EXPECT_EQ(f.text(f.ui[1]), "second");
    (void)a;
    Vec3 pts[3] = {Vec3(0), Vec3(1), Vec3(2)};
    f.addLine(pts, 2, 0.1f, Color(1));
    f.addLine(pts, 3, 0.1f, Color(1));
    // Lines share one point array: the first takes slots 0 and 1, so the second starts at 2 and
    // its three points bring the total to 5.
    EXPECT_EQ(f.lines[1].first, 2u);
    EXPECT_EQ(f.lines[1].count, 3u);
    EXPECT_EQ(f.linePoints.size(), 5u);
}

TEST(RenderFrame, CameraViewPutsWhatIsAheadOnPositiveZ) {
    CameraView cam;
    cam.position = Vec3(1, 2, 3);
    cam.rotation = eulerToQuat(Vec3(0, 90, 0)); // looking along +x
    // Relative to the camera the point is (10,0,0), straight along its view direction, so it lands
    // at depth 10.
    Vec4 p = cam.sceneView() * Vec4(11, 2, 3, 1);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 10.0f, 1e-4f);
}

TEST(Icons, NamesRoundTripAndEveryIconDrawsSomething) {
    for (std::size_t i = 1; i < std::size_t(Icon::Count); ++i) {
        Icon icon = Icon(i);
        EXPECT_EQ(iconFromName(iconName(icon)), icon);
        std::vector<std::uint8_t> px;
        IconSet::raster(icon, 48, px);
        ASSERT_EQ(px.size(), 48u * 48u * 4u);
        int opaque = 0;
        // Starting at 3 in steps of 4 visits just the alpha bytes. More than 115 of the 2304
        // pixels must be nearly opaque.
        for (std::size_t k = 3; k < px.size(); k += 4)
            opaque += px[k] > 200;
        EXPECT_GT(opaque, 48 * 48 / 20) << iconName(icon);
        EXPECT_EQ(px[3], 0) << iconName(icon) << " covers its corner";
    }
    EXPECT_EQ(iconFromName("COIN"), Icon::Coin);
    EXPECT_EQ(iconFromName("wrench"), Icon::None);
}

TEST(NullRenderer, CountsFramesAndWhatItWasGiven) {
    NullRenderer r;
    RenderFrame f;
    f.items.emplace_back();
    f.addRect({0, 0, 1, 1}, Color(1));
    r.render(f);
    r.render(f);
    EXPECT_EQ(r.framesRendered(), 2u);
    // Item counts describe the last frame only: two renders of the same frame still give 1, while
    // the frame count adds up.
    EXPECT_EQ(r.itemsLastFrame(), 1u);
    EXPECT_EQ(r.uiItemsLastFrame(), 1u);
    std::vector<std::uint8_t> px;
    int w, h;
    EXPECT_FALSE(r.readPixels(px, w, h));
}

} // namespace
} // namespace dl
