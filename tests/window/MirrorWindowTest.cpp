// The race's mirrors in a real window: in the cockpit view both mirror cameras
// draw the road behind into their targets and the cockpit's mirrors show
// them; in the chase view nothing is drawn into them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "engine/render/Camera.h"
#include "engine/render/TextureLibrary.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "engine/services/Services.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Screenshot.h"
#include "platform/sdl/GameWindow.h"
#include "profile/RaceSharedState.h"
#include "world/PhycamViews.h"

namespace dl {
namespace {

struct Stats {
    double meanR = 0, meanG = 0, meanB = 0, spread = 0; // spread: mean distance from the mean colour
};

int skyPixels(const std::vector<std::uint8_t>& rgba, int w, int y0, int y1, const Color& sky) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            if (std::abs(p[0] - sky.x * 255.0f) < 12 && std::abs(p[1] - sky.y * 255.0f) < 12 &&
                std::abs(p[2] - sky.z * 255.0f) < 12)
                ++n;
        }
    return n;
}

Stats stats(const std::vector<std::uint8_t>& rgba, int w, int x0, int y0, int x1, int y1) {
    Stats s;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            s.meanR += p[0];
            s.meanG += p[1];
            s.meanB += p[2];
        }
    if (n == 0) return s;
    s.meanR /= n;
    s.meanG /= n;
    s.meanB /= n;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            s.spread += std::abs(p[0] - s.meanR) + std::abs(p[1] - s.meanG) + std::abs(p[2] - s.meanB);
        }
    s.spread /= n;
    return s;
}

class MirrorWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("dustline-mirrors-" + std::to_string(rd()));
        GameWindowOptions o;
        o.width = 640;
        o.height = 360;
        o.sound = false;
        o.assetsDir = std::string(DUSTLINE_SOURCE_DIR) + "/assets";
        window = std::make_unique<GameWindow>();
        std::string error;
        if (!window->open(o, error)) GTEST_SKIP() << "no window: " << error;
        GameSetup setup;
        setup.headless = false;
        setup.memoryProfile = true;
        setup.profileDir = (dir / "profile").string();
        engine = createGame(setup, error);
        ASSERT_TRUE(engine) << error;
        window->attach(*engine);
    }
    void TearDown() override {
        engine.reset();
        window.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) window->step(*engine);
    }
    void view(int v) {
        engine->shared().get<PhycamViewsShared>().counter = v;
        auto* views = engine->findPath("Main Camera")->getComponent<PhycamViews>();
        ASSERT_TRUE(views);
        views->changeCamView();
        steps(2);
    }
    bool target(const char* name, std::vector<std::uint8_t>& rgba, int& w, int& h) {
        return window->renderer().readTarget(window->textures().find(name), rgba, w, h);
    }

    std::filesystem::path dir;
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<Engine> engine;
};

TEST_F(MirrorWindow, TheCockpitViewShowsTheRoadBehindInBothMirrors) {
    prepareRace(*engine, 1, 1);
    ASSERT_EQ(engine->scenes().loadSceneNow("desert"), "");
    steps(3);
    // As the end of the opening fly-by leaves things.
    engine->shared().get<HandleArrowShared>().start = true;
    engine->shared().get<TiltControlShared>().startTiltAfterCam = true;
    engine->shared().get<HeavyBikeTurnsShared>().startRace = true;
    steps(3);

    view(2);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_FALSE(target("leftCamView", rgba, w, h)) << "a mirror was drawn in the chase view";

    view(11);
    steps(90); // the follower eases in behind the bike
    const Color sky(0.62f, 0.72f, 0.86f, 1.0f); // the mirror cameras' clear colour
    for (const char* name : {"leftCamView", "rightCamView"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(target(name, rgba, w, h));
        if (const char* shot = std::getenv("DUSTLINE_MIRROR_SHOT")) writePng(std::string(shot) + "." + name + ".png", rgba, w, h);
        EXPECT_EQ(w, 256);
        EXPECT_EQ(h, 128);
        // Not blank: the upper half is mostly open sky, the lower half the
        // ground behind the bike, and the image is not one flat colour.
        Stats bottom = stats(rgba, w, 0, h * 3 / 4, w, h);
        EXPECT_GT(std::abs(bottom.meanB - sky.z * 255.0) + std::abs(bottom.meanR - sky.x * 255.0), 30.0)
            << "only sky below the horizon";
        // Upright: the open sky (the clear colour) shows in the top rows, not the
        // bottom ones. Counting sky pixels holds whatever the walls beside the
        // road cover; comparing mean colours did not when they filled the view.
        EXPECT_GT(skyPixels(rgba, w, 0, h / 4, sky), skyPixels(rgba, w, h * 3 / 4, h, sky))
            << "the image is upside down";
        Stats all = stats(rgba, w, 0, 0, w, h);
        EXPECT_GT(all.spread, 8.0) << "a flat image";
    }

    // In this view the cockpit covers the rider's bars; its left mirror shows
    // the left target: the pixels inside its glass have the target's colours
    // and are not one flat colour (an unresolved sprite draws plain white).
    ASSERT_TRUE(target("leftCamView", rgba, w, h));
    const Stats drawn = stats(rgba, w, 0, 0, w, h);
    GameObject* glass = engine->findPath("cockpitHud/heavyPanel/leftMirror/glass");
    ASSERT_TRUE(glass);
    ASSERT_TRUE(glass->activeInHierarchy()) << "no cockpit in the mirror view";
    window->renderer().render(window->lastFrame()); // the last frame again, before any swap
    std::vector<std::uint8_t> screen;
    int sw = 0, sh = 0;
    ASSERT_TRUE(window->renderer().readPixels(screen, sw, sh));
    if (const char* shot = std::getenv("DUSTLINE_MIRROR_SHOT")) writePng(shot, screen, sw, sh);
    Rect r;
    ASSERT_TRUE(engine->ui().rectOf(glass, r));
    const int x0 = int(r.x) + 2, x1 = int(r.x + r.w) - 2;
    const int y0 = int(r.y) + 2, y1 = int(r.y + r.h) - 2;
    ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= sw && y1 <= sh && x1 > x0 && y1 > y0);
    const Stats onScreen = stats(screen, sw, x0, y0, x1, y1);
    EXPECT_GT(onScreen.spread, 8.0) << "the cockpit's mirror is flat";
    EXPECT_LT(std::abs(onScreen.meanR - drawn.meanR) + std::abs(onScreen.meanG - drawn.meanG) +
                  std::abs(onScreen.meanB - drawn.meanB),
              60.0)
        << "the cockpit's mirror does not show the mirror camera's image";
}

} // namespace
} // namespace dl
