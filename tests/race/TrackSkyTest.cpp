/*
 * Builds a render frame from a race in each of the three track looks and checks what the renderer
 * would receive. The mesh and texture libraries are loaded once and shared by all three, while
 * race, builder and frame are new for each look. Sky and fog are compared directly; the landforms
 * are picked out of the draw items by position and size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/FrameBuilder.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/TextureLibrary.h"
#include "race/RaceFixture.h"

namespace dl {
namespace {

using test::Race;

const std::string kAssets = std::string(DUSTLINE_SOURCE_DIR) + "/assets";
// The x from which the distance to either side is measured.
constexpr float kRoadX = 2.85f;

struct Look {
    const char* name;
    int level;
};

// What each look hands the renderer: a sky whose horizon is its fog colour,
// and landforms far out that are static, so they merge into the batches.
TEST(TrackSky, EveryLookSetsItsSkyAndDistantLandforms) {
    MeshLibrary meshes;
    TextureLibrary textures;
    ASSERT_TRUE(meshes.loadModels(kAssets + "/models"));
    ASSERT_TRUE(textures.loadDirectory(kAssets + "/textures"));
    const Look looks[] = {{"canyon", 1}, {"dune", 3}, {"mesa", 2}};
    Color zeniths[3];
    int n = 0;
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        Race race({.level = look.level});
        race.frames(2);
        FrameBuilder builder;
        builder.setLibraries(&meshes, &textures);
        RenderFrame frame;
        builder.build(race.engine(), frame);
        ASSERT_TRUE(frame.sky.enabled);
        ASSERT_TRUE(frame.fog.enabled);
        EXPECT_EQ(frame.sky.horizon, frame.fog.color) << "the fog melts into the horizon";
        EXPECT_NE(frame.sky.zenith, frame.sky.horizon);
        EXPECT_GT(frame.sky.zenith.z, frame.sky.zenith.x) << "bluer overhead";
        EXPECT_GT(frame.sky.sunSize, 0.0f);
        zeniths[n++] = frame.sky.zenith;

        int far = 0, farMoving = 0;
        for (const DrawItem& d : frame.items) {
            Vec3 at(d.model[3]);
            // Leaves out what is within 90 to either side of the road, that is x between -87.15
            // and 92.85.
            if (std::abs(at.x - kRoadX) < 90.0f) continue;
            // An item is dropped when it is both narrow and low; 25 by 4 still counts as a
            // landform, 15 by 4 does not.
            if (d.model[0][0] < 20.0f && d.model[1][1] < 10.0f) continue; // not a landform's size
            ++far;
            if (!d.isStatic()) ++farMoving;
        }
        EXPECT_GE(far, 10) << "landforms along both sides";
        EXPECT_EQ(farMoving, 0);
    }
    // All three pairs are compared, since two differences in a row would still allow the first and
    // last to be equal.
    EXPECT_NE(zeniths[0], zeniths[1]);
    EXPECT_NE(zeniths[1], zeniths[2]);
    EXPECT_NE(zeniths[0], zeniths[2]);
}

} // namespace
} // namespace dl
