// A race at 1280x720 in a real window keeps to 40 draw calls a frame, the
// first frames included, up to a frame past the start with both rivals in
// view.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/Autopilot.h"
#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "engine/core/Time.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderFrame.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/GameWindow.h"

namespace dl {
namespace {

// Rivals whose head lies inside the first camera's view.
int rivalsInView(const RenderFrame& frame, const MeshLibrary& meshes, float aspect) {
    if (frame.cameras.empty()) return 0;
    const CameraView& cam = frame.cameras.front();
    const Mat4 viewProj = GlRenderer::projectionMatrix(cam, aspect) * GlRenderer::viewMatrix(cam);
    int n = 0;
    for (const DrawItem& it : frame.items) {
        if (it.meshId < 0 || meshes.meshName(it.meshId) != "rivalHead") continue;
        Vec4 c = viewProj * it.model[3];
        n += c.w > 0.0f && std::abs(c.x) < c.w && std::abs(c.y) < c.w;
    }
    return n;
}

TEST(DrawCallWindow, ARaceFrameWithBothRivalsInViewStaysWithinFortyCalls) {
    std::random_device rd;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dustline-calls-" + std::to_string(rd()));
    GameWindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.sound = false;
    o.assetsDir = std::string(DUSTLINE_SOURCE_DIR) + "/assets";
    GameWindow window;
    std::string error;
    if (!window.open(o, error)) GTEST_SKIP() << "no window: " << error;
    if (!window.renderer().multiDrawAvailable()) GTEST_SKIP() << "no indirect multi-draw in this context";
    GameSetup setup;
    setup.headless = false;
    setup.memoryProfile = true;
    setup.record = false;
    setup.profileDir = (dir / "profile").string();
    std::unique_ptr<Engine> engine = createGame(setup, error);
    ASSERT_TRUE(engine) << error;
    window.attach(*engine);
    // The fixed clock makes the race the same on a busy machine as on a quiet one.
    engine->setClock(std::make_unique<FixedClock>());
    prepareRace(*engine, 1, 1);
    ASSERT_EQ(engine->scenes().loadSceneNow("desert"), "");
    Autopilot autopilot;
    engine->beforeFrame = [&autopilot](Engine& e) { autopilot.frame(e); };

    const float aspect = float(window.width()) / float(window.height());
    int frames = 0, most = 0;
    // Past the start, where the riders' many parts are all close to the camera.
    for (; frames < 900 && (frames < 420 || rivalsInView(window.lastFrame(), window.meshes(), aspect) < 2); ++frames) {
        ASSERT_TRUE(window.step(*engine));
        most = std::max(most, window.renderer().drawCallsLastFrame());
    }
    ASSERT_GE(rivalsInView(window.lastFrame(), window.meshes(), aspect), 2) << "no frame showed both rivals";
    EXPECT_LE(most, 40) << "over " << frames << " frames";

    // The rivals' and the rider's parts are what the merged calls save.
    const int merged = window.renderer().drawCallsLastFrame();
    window.renderer().setMultiDraw(false);
    ASSERT_TRUE(window.step(*engine));
    window.renderer().setMultiDraw(true);
    EXPECT_GT(window.renderer().drawCallsLastFrame(), merged + 10);

    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
} // namespace dl
