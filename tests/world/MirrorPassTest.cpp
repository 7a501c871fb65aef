// The two mirror passes: built only in the cockpit view (11), each into its
// own small render target, the cruiser's into its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/FrameBuilder.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/TextureLibrary.h"
#include "engine/runtime/Engine.h"
#include "profile/RaceSharedState.h"
#include "race/RaceFixture.h"
#include "world/PhycamViews.h"

namespace dl {
namespace {

const std::string kAssets = std::string(DUSTLINE_SOURCE_DIR) + "/assets";

// Builds render frames from an engine without a window. The builder is given the addresses of the
// two libraries, which are declared before it and so are destroyed after it.
struct MirrorFrames {
    MeshLibrary meshes;
    TextureLibrary textures;
    FrameBuilder builder;
    RenderFrame frame;
    MirrorFrames() {
        EXPECT_TRUE(textures.loadDirectory(kAssets + "/textures"));
        builder.setLibraries(&meshes, &textures);
    }
    // The names of the targets this frame draws into, in frame order.
    std::vector<std::string> targets(Engine& e) {
        // The same frame object is used for every build, so it is cleared first; cameras from an
        // earlier view would otherwise be counted again.
        frame.clear();
        builder.build(e, frame);
        std::vector<std::string> out;
        for (const CameraView& c : frame.cameras)
            if (c.toTexture()) {
                // A target that can't be resolved is listed as "?", so the comparison in the test
                // fails with a readable list instead of reading through null.
                const TextureData* t = textures.texture(c.targetTexture);
                EXPECT_TRUE(t && t->renderTarget);
                EXPECT_EQ(c.targetWidth, 256);
                EXPECT_EQ(c.targetHeight, 128);
                EXPECT_LE(c.farClip, 150.0f); // a mirror sees only what is close behind
                out.push_back(t ? t->name : "?");
            }
        return out;
    }
};

// Switches the view through the shared counter and runs one frame, so the mirror cameras have
// settled before the next build looks at them.
void apply(test::Race& race, int view) {
    race.shared().get<PhycamViewsShared>().counter = view;
    auto* views = race.find("Main Camera")->getComponent<PhycamViews>();
    ASSERT_TRUE(views);
    views->changeCamView();
    race.frames(1);
}

TEST(MirrorPasses, OnlyTheCockpitViewBuildsThemIntoTheChosenBikesTargets) {
    struct Case {
        const char* label;
        int bike;
        std::vector<std::string> targets;
    } const cases[] = {
        {"heavy bike", 1, {"leftCamView", "rightCamView"}},
        {"cruiser", 2, {"harleyLeftView", "harleyRightView"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::Race race({.level = 1, .bike = c.bike});
        race.startRacing();
        MirrorFrames mirrors;
        EXPECT_TRUE(mirrors.targets(race.engine()).empty()) << "mirrors drawn at the start";
        // View 11 appears twice with view 2 between and 12 after, so the passes have to start,
        // stop, start again and stop again within one race.
        for (int view : {1, 2, 9, 12, 17, 18, 25, 11, 2, 11, 12}) {
            apply(race, view);
            std::vector<std::string> got = mirrors.targets(race.engine());
            // Only the set of targets matters, not their order in the frame. The lists in the
            // cases must therefore be written in sorted order.
            std::sort(got.begin(), got.end());
            if (view == 11)
                EXPECT_EQ(got, c.targets) << "view " << view;
            else
                EXPECT_TRUE(got.empty()) << "view " << view;
        }
    }
}

} // namespace
} // namespace dl
