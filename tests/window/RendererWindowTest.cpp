// Renders known draw lists in a real window (Xvfb in CI) and reads the pixels back.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/TextureLibrary.h"
#include "engine/runtime/Engine.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Screenshot.h"
#include "platform/gl/SkyRenderer.h"
#include "platform/sdl/SdlWindow.h"

namespace dl {
namespace {

constexpr int kW = 320, kH = 240;

struct Rgb {
    int r, g, b;
};

class RendererWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        window_ = std::make_unique<SdlWindow>();
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.resizable = false;
        o.title = "dustline window tests";
        if (!window_->open(o)) {
            skipReason_ = window_->error();
            return;
        }
        renderer_ = std::make_unique<GlRenderer>();
        std::string err;
        if (!renderer_->init(err)) {
            skipReason_ = "renderer: " + err;
            return;
        }
        meshes_ = std::make_unique<MeshLibrary>();
        textures_ = std::make_unique<TextureLibrary>();
        textures_->parse(R"({"name": "checks", "size": 16, "smooth": false,
            "layers": [{"pattern": "checker", "colors": ["#ff0000", "#0000ff"], "cells": 2}]})",
                         "test");
        textures_->parse(R"({"name": "rt", "renderTarget": true, "size": [64, 64]})", "test");
        renderer_->setLibraries(meshes_.get(), textures_.get());
        renderer_->resize(window_->drawableWidth(), window_->drawableHeight());
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        meshes_.reset();
        textures_.reset();
        window_.reset();
    }
    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << "no window: " << skipReason_;
        renderer_->clearStaticBatches();
        frame_.clear();
        frame_.fog = Fog{};
        frame_.sky = Sky{};
        frame_.light = DirectionalLight{};
        frame_.ambient = Color(0.4f, 0.4f, 0.4f, 1.0f);
    }

    // A camera at the origin looking along +z, clearing to blue.
    CameraView& camera() {
        CameraView& c = frame_.cameras.emplace_back();
        c.clearColor = Color(0, 0, 1, 1);
        c.fovDegrees = 60;
        return c;
    }
    DrawItem& box(const Vec3& at, const Color& c, float size = 1.0f, bool unlit = true) {
        DrawItem& d = frame_.items.emplace_back();
        d.meshId = meshes_->find("box");
        d.model = composeTRS(at, identityQuat(), Vec3(size));
        d.material.baseColor = c;
        d.material.unlit = unlit;
        return d;
    }
    void sky(const Color& horizon, const Color& zenith, float sunSize, float sunGlow) {
        frame_.sky.enabled = true;
        frame_.sky.horizon = horizon;
        frame_.sky.zenith = zenith;
        frame_.sky.sunSize = sunSize;
        frame_.sky.sunGlow = sunGlow;
    }
    void draw() {
        window_->processEvents();
        renderer_->render(frame_);
        ASSERT_TRUE(renderer_->readPixels(pixels_, w_, h_));
        window_->swap();
    }
    // Top-left origin, as in the UI.
    Rgb at(int x, int y) const {
        const std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool near(Rgb a, Rgb b, int tol = 12) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }

    static inline std::unique_ptr<SdlWindow> window_;
    static inline std::unique_ptr<GlRenderer> renderer_;
    static inline std::unique_ptr<MeshLibrary> meshes_;
    static inline std::unique_ptr<TextureLibrary> textures_;
    static inline std::string skipReason_;
    RenderFrame frame_;
    std::vector<std::uint8_t> pixels_;
    int w_ = 0, h_ = 0;
};

#define EXPECT_RGB(actual, expected)                                                                         \
    do {                                                                                                     \
        Rgb a_ = (actual), e_ = (expected);                                                                  \
        EXPECT_TRUE(near(a_, e_)) << "got " << a_.r << "," << a_.g << "," << a_.b << " want " << e_.r << "," \
                                  << e_.g << "," << e_.b;                                                    \
    } while (0)

TEST_F(RendererWindow, KnownFrameHasItsColoursInKnownPlaces) {
    camera();
    box({0, 0, 5}, Color(1, 0, 0, 1));
    // Scene x is to the right and y up: these land right of and above the centre.
    box({2, 0, 5}, Color(0, 1, 0, 1), 0.5f);
    box({0, 1.5f, 5}, Color(1, 1, 0, 1), 0.5f);
    draw();
    EXPECT_EQ(w_, kW);
    EXPECT_EQ(h_, kH);
    EXPECT_RGB(at(kW / 2, kH / 2), (Rgb{255, 0, 0}));
    EXPECT_RGB(at(5, 5), (Rgb{0, 0, 255}));
    EXPECT_RGB(at(kW / 2 + 83, kH / 2), (Rgb{0, 255, 0})); // 2/5 of the half-height, times aspect
    EXPECT_RGB(at(kW / 2, kH / 2 - 62), (Rgb{255, 255, 0}));
}

TEST_F(RendererWindow, LitFacesTowardsTheLightAreBrightAndShadedFacesDark) {
    CameraView& c = camera();
    c.position = Vec3(0, 0, 0);
    frame_.ambient = Color(0.1f, 0.1f, 0.1f, 1);
    frame_.light.color = Color(1, 1, 1, 1);
    frame_.light.intensity = 0.9f;
    frame_.light.direction = Vec3(0, 0, 1); // shining the way the camera looks: lights the near face
    box({0, 0, 4}, Color(1, 1, 1, 1), 1.0f, false);
    draw();
    Rgb lit = at(kW / 2, kH / 2);
    EXPECT_GT(lit.r, 200) << "the face seen is the one towards the camera, lit from behind it";
    frame_.clear();
    camera();
    frame_.light.direction = Vec3(0, 0, -1); // towards the camera: the near face is unlit
    box({0, 0, 4}, Color(1, 1, 1, 1), 1.0f, false);
    draw();
    EXPECT_LT(at(kW / 2, kH / 2).r, 50);
}

TEST_F(RendererWindow, CamerasDrawInDepthOrderIntoTheirViewports) {
    CameraView& back = camera();
    back.depth = 5;
    back.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    back.clearColor = Color(0, 1, 0, 1);
    CameraView& front = camera();
    front.depth = -1; // listed second, drawn first
    front.clearColor = Color(1, 0, 0, 1);
    draw();
    EXPECT_RGB(at(10, kH / 2), (Rgb{255, 0, 0}));
    EXPECT_RGB(at(kW - 10, kH / 2), (Rgb{0, 255, 0}));
}

// Two cameras overlap while one hands over to the other: what the later one
// clears away is never drawn, unless it leaves part of the window showing.
TEST_F(RendererWindow, ACameraHiddenByALaterFullClearIsNotDrawn) {
    camera().clearColor = Color(1, 0, 0, 1);
    box({0, 0, 6}, Color(1, 1, 1, 1));
    camera().depth = 1;
    frame_.cameras.back().clearColor = Color(0, 1, 0, 1);
    draw();
    EXPECT_RGB(at(10, 10), (Rgb{0, 255, 0}));
    EXPECT_RGB(at(kW / 2, kH / 2), (Rgb{255, 255, 255}));
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 1) << "only the later camera's pass draws";

    frame_.cameras.back().viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    draw();
    EXPECT_RGB(at(kW - 10, 10), (Rgb{0, 255, 0}));
    EXPECT_RGB(at(10, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 2);
}

TEST_F(RendererWindow, FogTurnsFarObjectsIntoTheFogColour) {
    camera();
    frame_.fog.enabled = true;
    frame_.fog.color = Color(1, 1, 1, 1);
    frame_.fog.start = 5;
    frame_.fog.end = 20;
    box({-2, 0, 4}, Color(1, 0, 0, 1), 1.0f);
    box({8, 0, 18.5f}, Color(1, 0, 0, 1), 4.0f);
    box({0, 10, 60}, Color(1, 0, 0, 1), 12.0f); // wholly past the fog's end: skipped
    draw();
    EXPECT_RGB(at(kW / 2 - 95, kH / 2), (Rgb{255, 0, 0}));
    // Its near face is 16.5 ahead: 11.5 of the 15 fog units in, so 77% fog.
    EXPECT_RGB(at(kW / 2 + 80, kH / 2), (Rgb{255, 196, 196}));
    EXPECT_RGB(at(kW / 2, kH / 2 - 60), (Rgb{0, 0, 255}));
}

TEST_F(RendererWindow, TheSkyRunsFromHorizonToZenithWithTheSunWhereTheLightComesFrom) {
    camera();
    sky(Color(1, 0, 0, 1), Color(0, 0, 1, 1), 3, 0);
    // The light travels back along the view, so the sun stands dead ahead.
    frame_.light.direction = Vec3(0, 0, -1);
    frame_.light.color = Color(1, 1, 0.8f, 1);
    box({-3, 0, 8}, Color(0, 1, 0, 1), 1.0f);
    draw();
    EXPECT_RGB(at(kW / 2, kH / 2), (Rgb{255, 255, 230})); // the sun's disc
    EXPECT_RGB(at(10, kH - 10), (Rgb{255, 0, 0}));       // below the horizon: the horizon colour
    Rgb low = at(10, kH / 2 - 20), high = at(10, 5);
    EXPECT_GT(high.b, low.b + 60) << "bluer towards the zenith";
    EXPECT_LT(high.r, low.r);
    EXPECT_RGB(at(77, kH / 2), (Rgb{0, 255, 0})); // the box (x 63..91) is drawn over the sky
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 2);
}

TEST_F(RendererWindow, BelowTheHorizonTheSkyKeepsTheSunsGlowOnlyWhereItReachesIntoView) {
    camera();
    sky(Color(0.2f, 0.2f, 0.4f, 1), Color(0, 0, 1, 1), 2, 1);
    frame_.light.color = Color(1, 0.8f, 0.5f, 1);
    const Rgb horizon{51, 51, 102};
    // A low sun ahead: its glow spills below the horizon.
    frame_.light.direction = -glm::normalize(Vec3(0, 0.09f, 1));
    draw();
    Rgb below = at(kW / 2, kH / 2 + 30);
    EXPECT_GT(below.r, horizon.r + 20) << "the glow below the horizon";
    // The sun behind: below the horizon is the horizon colour, above it the sky.
    frame_.light.direction = -glm::normalize(Vec3(0, 0.5f, -0.87f));
    draw();
    EXPECT_RGB(at(kW / 2, kH / 2 + 30), horizon);
    EXPECT_RGB(at(5, kH - 5), horizon);
    EXPECT_GT(at(5, 5).b, horizon.b + 60);
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 1);
}

TEST(SkyRegion, ShadesAboveTheHorizonUnlessTheGlowReachesBelowItInView) {
    Sky sky;
    sky.enabled = true;
    sky.sunSize = 2;
    sky.sunGlow = 0.8f;
    const Vec3 eye(0, 2, 0);
    const Mat4 proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 300.0f);
    auto region = [&](const Vec3& lookAt, const Vec3& toSun, std::vector<Vec2>& out) {
        const Mat4 inv = glm::inverse(proj * glm::lookAt(eye, lookAt, Vec3(0, 1, 0)));
        Vec2 c[5];
        out.assign(c, c + SkyRenderer::shadedRegion(sky, glm::normalize(toSun), inv, eye, c));
    };
    std::vector<Vec2> r;
    // Looking ahead and a little down, the sun high behind: only the top of
    // the screen, down to the horizon a little above the middle.
    region({0, 1, -10}, {0, 1, 1}, r);
    ASSERT_EQ(r.size(), 4u);
    for (const Vec2& c : r) EXPECT_GT(c.y, 0.1f);
    EXPECT_NE(std::find(r.begin(), r.end(), Vec2(-1, 1)), r.end());
    EXPECT_NE(std::find(r.begin(), r.end(), Vec2(1, 1)), r.end());
    // A low sun ahead, glowing below the horizon: the whole screen.
    region({0, 1, -10}, {0, 0.1f, -1}, r);
    EXPECT_EQ(r.size(), 4u);
    EXPECT_NE(std::find(r.begin(), r.end(), Vec2(-1, -1)), r.end());
    // The same low sun behind the view: the top part again.
    region({0, 1, -10}, {0, 0.1f, 1}, r);
    for (const Vec2& c : r) EXPECT_GT(c.y, 0.1f);
    // Straight down, no sky shows.
    region({0.001f, -10, 0}, {0, 1, 1}, r);
    EXPECT_TRUE(r.empty());
}

TEST_F(RendererWindow, TexturesAreSampledOnMeshes) {
    camera();
    DrawItem& d = box({0, 0, 2}, Color(1, 1, 1, 1), 1.0f);
    d.material.textureId = textures_->find("checks");
    draw();
    // The near face fills the view; its four cells alternate red and blue.
    EXPECT_RGB(at(kW / 2 - 40, kH / 2 - 40), (Rgb{255, 0, 0}));
    EXPECT_RGB(at(kW / 2 + 40, kH / 2 - 40), (Rgb{0, 0, 255}));
    EXPECT_RGB(at(kW / 2 + 40, kH / 2 + 40), (Rgb{255, 0, 0}));
}

TEST_F(RendererWindow, ACameraDrawsIntoItsTargetAndAQuadShowsItUpright) {
    // The target's camera sees red above green; the window's camera sees only
    // a quad showing the target, far from both boxes.
    CameraView& into = camera();
    into.targetTexture = textures_->find("rt");
    into.targetWidth = into.targetHeight = 64;
    into.clearColor = Color(0, 0, 0, 1);
    box({0, 0.6f, 3}, Color(1, 0, 0, 1), 1.0f);
    box({0, -0.6f, 3}, Color(0, 1, 0, 1), 1.0f);
    CameraView& screen = camera();
    screen.position = Vec3(100, 0, 0);
    screen.depth = 1;
    DrawItem& q = frame_.items.emplace_back();
    q.meshId = meshes_->find("quad");
    q.model = composeTRS(Vec3(100, 0, 1.2f), identityQuat(), Vec3(2.0f));
    q.material.textureId = textures_->find("rt");
    q.material.unlit = true;
    draw();
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer_->readTarget(textures_->find("rt"), rgba, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(rgba[(std::size_t(16) * 64 + 32) * 4 + 0], 255) << "the target's top is red";
    EXPECT_EQ(rgba[(std::size_t(48) * 64 + 32) * 4 + 1], 255) << "the target's bottom is green";
    EXPECT_RGB(at(kW / 2, kH / 2 - 30), (Rgb{255, 0, 0}));
    EXPECT_RGB(at(kW / 2, kH / 2 + 30), (Rgb{0, 255, 0}));
}

TEST_F(RendererWindow, AStillSceneIsDrawnOnceAndShownAgainUntilItChanges) {
    camera();
    box({0, 0, 5}, Color(1, 0, 0, 1));
    draw();
    EXPECT_FALSE(renderer_->lastFrameReusedScene());
    const std::vector<std::uint8_t> first = pixels_;
    draw(); // the same scene again: drawn once more, into the kept image
    EXPECT_FALSE(renderer_->lastFrameReusedScene());
    EXPECT_EQ(pixels_, first);
    draw();
    EXPECT_TRUE(renderer_->lastFrameReusedScene());
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 0) << "a kept scene costs no 3D draw";
    EXPECT_EQ(pixels_, first);

    // Anything that moves, even a little, is drawn again.
    frame_.items[0].model = composeTRS({0.5f, 0, 5}, identityQuat(), Vec3(1.0f));
    draw();
    EXPECT_FALSE(renderer_->lastFrameReusedScene());
    EXPECT_NE(pixels_, first);
    // The UI on top of a kept scene is drawn every frame.
    draw();
    draw();
    ASSERT_TRUE(renderer_->lastFrameReusedScene());
    frame_.addRect(Rect{0, 0, 40, 40}, Color(0, 1, 0, 1));
    draw();
    EXPECT_TRUE(renderer_->lastFrameReusedScene());
    EXPECT_RGB(at(10, 10), (Rgb{0, 255, 0}));
}

TEST_F(RendererWindow, RepeatedMeshesAreInstancedAndStaticOnesBatched) {
    camera();
    for (int i = 0; i < 60; ++i)
        box({float(i % 10) - 4.5f, float(i / 10) - 2.5f, 12}, Color(1, 0, 0, 1), 0.5f);
    draw();
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 1);
    std::vector<std::uint8_t> moving = pixels_;

    for (std::size_t i = 0; i < frame_.items.size(); ++i)
        frame_.items[i].staticId = std::uint32_t(i + 1);
    renderer_->buildStaticBatches(frame_);
    EXPECT_EQ(renderer_->staticBatchCount(), 1u);
    draw();
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 1);
    // Same picture either way.
    std::size_t differ = 0;
    for (std::size_t k = 0; k < pixels_.size(); k += 4)
        differ += std::abs(int(pixels_[k]) - int(moving[k])) > 8 ||
                  std::abs(int(pixels_[k + 2]) - int(moving[k + 2])) > 8;
    EXPECT_LT(differ, pixels_.size() / 4 / 200);

    // A batched item missing from the frame is not drawn; box 24 sits just left of and below the centre.
    Rgb before = at(kW / 2 - 9, kH / 2 + 9);
    frame_.items.erase(frame_.items.begin() + 24);
    draw();
    EXPECT_GT(before.r, 200);
    EXPECT_RGB(at(kW / 2 - 9, kH / 2 + 9), (Rgb{0, 0, 255}));
    EXPECT_GT(at(kW / 2 + 9, kH / 2 + 9).r, 200); // its neighbour stays
}

TEST_F(RendererWindow, MovingMeshesSharingATextureAreOneCall) {
    if (!renderer_->multiDrawAvailable()) GTEST_SKIP() << "no indirect multi-draw in this context";
    camera();
    const int checks = textures_->find("checks");
    const char* shapes[] = {"box", "sphere", "cylinder", "wedge"};
    for (int i = 0; i < 12; ++i) {
        DrawItem& d = box({float(i % 4) * 1.6f - 2.4f, float(i / 4) * 1.6f - 1.6f, 8}, Color(1, 1, 1, 1), 1.0f, false);
        d.meshId = meshes_->find(shapes[i % 4]);
        ASSERT_GE(d.meshId, 0) << shapes[i % 4];
        if (i % 2) d.material.textureId = checks;
    }
    draw();
    // Two runs: textured and flat, however many meshes each holds.
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 2);
    const std::vector<std::uint8_t> merged = pixels_;

    renderer_->setMultiDraw(false);
    draw();
    renderer_->setMultiDraw(true);
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 4) << "each shape comes with one texture: four groups";
    std::size_t differ = 0;
    for (std::size_t k = 0; k < pixels_.size(); ++k)
        differ += pixels_[k] != merged[k];
    // The rasteriser may round a silhouette pixel or two otherwise.
    EXPECT_LT(differ, pixels_.size() / 1000) << "one call per group draws the same picture";
}

TEST_F(RendererWindow, UiRectsFillsAndTintLandWhereAsked) {
    camera();
    frame_.addRect({10, 10, 40, 30}, Color(1, 1, 0, 1));
    UiItem& h = frame_.addRect({100, 10, 100, 20}, Color(0, 1, 0, 1));
    h.fill = FillMode::Horizontal;
    h.fillAmount = 0.5f;
    UiItem& r = frame_.addRect({100, 100, 80, 80}, Color(1, 0, 0, 1));
    r.fill = FillMode::Radial;
    r.fillAmount = 0.25f; // the quarter from twelve to three o'clock
    UiItem& clipped = frame_.addRect({250, 10, 60, 60}, Color(1, 1, 1, 1));
    clipped.clipped = true;
    clipped.clip = {250, 10, 30, 60};
    draw();
    EXPECT_RGB(at(30, 25), (Rgb{255, 255, 0}));
    EXPECT_RGB(at(60, 25), (Rgb{0, 0, 255}));
    EXPECT_RGB(at(120, 20), (Rgb{0, 255, 0}));
    EXPECT_RGB(at(180, 20), (Rgb{0, 0, 255}));
    EXPECT_RGB(at(160, 120), (Rgb{255, 0, 0}));
    EXPECT_RGB(at(120, 160), (Rgb{0, 0, 255}));
    EXPECT_RGB(at(120, 120), (Rgb{0, 0, 255}));
    EXPECT_RGB(at(260, 40), (Rgb{255, 255, 255}));
    EXPECT_RGB(at(300, 40), (Rgb{0, 0, 255}));

    frame_.tint = Color(1, 0, 0, 0.5f);
    draw();
    EXPECT_RGB(at(5, 200), (Rgb{128, 0, 128}));
    EXPECT_RGB(at(30, 25), (Rgb{255, 255, 0})); // the UI is drawn over the tint
}

TEST_F(RendererWindow, TextCoversPixelsOnlyInsideItsRectangle) {
    camera().clearColor = Color(0, 0, 0, 1);
    Rect box{40, 80, 240, 60};
    frame_.addText("Dustline 42", box, 40, Color(1, 1, 1, 1), TextAlign::Center).valign = TextVAlign::Middle;
    draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            bool lit = at(x, y).r > 128;
            if (box.contains(float(x), float(y)))
                inside += lit;
            else
                outside += lit;
        }
    if (!renderer_->fontAtlas().hasFont(false)) GTEST_SKIP() << "DejaVu Sans is not installed";
    EXPECT_GT(inside, 600);
    EXPECT_EQ(outside, 0);
    // Both halves of the centred string have ink.
    int left = 0, right = 0;
    for (int y = 80; y < 140; ++y)
        for (int x = 40; x < 280; ++x)
            (x < 160 ? left : right) += at(x, y).r > 128;
    EXPECT_GT(left, 150);
    EXPECT_GT(right, 150);
}

TEST_F(RendererWindow, IconsAreDrawnFromTheAtlas) {
    camera().clearColor = Color(0, 0, 0, 1);
    frame_.addIcon({100, 60, 120, 120}, Icon::Coin);
    draw();
    Rgb centre = at(160, 100);
    EXPECT_GT(centre.r, 150);
    EXPECT_GT(centre.g, 100);
    EXPECT_LT(centre.b, 120); // gold
    EXPECT_RGB(at(102, 62), (Rgb{0, 0, 0}));
}

TEST_F(RendererWindow, UiKindsBatchAcrossTheListButOverlapsKeepTheirOrder) {
    camera().clearColor = Color(0, 0, 0, 1);
    // Five widgets side by side, each a plate, an icon on it and a label:
    // two calls however many widgets, the plates and what lies on them.
    for (int i = 0; i < 5; ++i) {
        const float x = 10.0f + float(i) * 60.0f;
        frame_.addRect({x, 10, 50, 90}, Color(0.2f, 0.2f, 0.6f, 1));
        frame_.addIcon({x + 5, 15, 40, 40}, Icon::Coin);
        frame_.addText("7", {x, 60, 50, 40}, 30, Color(1, 1, 1, 1), TextAlign::Center);
    }
    draw();
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 2);
    EXPECT_RGB(at(12, 95), (Rgb{51, 51, 153})); // the plate round the icon and label
    EXPECT_GT(at(30, 35).r, 150);               // the icon on it

    // A plate over the first widget's icon hides it, though a plate batch
    // came before the icons.
    frame_.addRect({10, 10, 50, 50}, Color(0, 1, 0, 1));
    draw();
    EXPECT_RGB(at(30, 35), (Rgb{0, 255, 0}));
    EXPECT_GT(at(90, 35).r, 150) << "the second widget's icon still shows";
}

TEST_F(RendererWindow, ShadowsDarkenParticlesAndFlaresBrighten) {
    CameraView& c = camera();
    c.clearColor = Color(0.5f, 0.5f, 0.5f, 1);
    c.position = Vec3(0, 5, 0);
    c.rotation = eulerToQuat(Vec3(90, 0, 0)); // looking straight down
    DrawItem& ground = frame_.items.emplace_back();
    ground.meshId = meshes_->find("plane");
    ground.model = composeTRS(Vec3(0), identityQuat(), Vec3(20, 1, 20));
    ground.material.baseColor = Color(0.5f, 0.5f, 0.5f, 1);
    ground.material.unlit = true;
    ShadowQuad& s = frame_.shadows.emplace_back();
    s.position = Vec3(0, 0, 0);
    s.size = Vec2(2, 2);
    s.opacity = 0.8f;
    Particle& p = frame_.particles.emplace_back();
    p.position = Vec3(2, 0.5f, 0);
    p.size = 1.0f;
    p.color = Color(1, 1, 1, 1);
    p.additive = true;
    BillboardItem& dark = frame_.billboards.emplace_back();
    dark.position = Vec3(-2, 0.5f, 0);
    dark.brightness = 0.0f; // off: adds nothing
    draw();
    EXPECT_LT(at(kW / 2, kH / 2).r, 60);
    EXPECT_GT(at(kW / 2 + 92, kH / 2).r, 220);
    EXPECT_RGB(at(kW / 2 - 92, kH / 2), (Rgb{128, 128, 128}));
}

TEST_F(RendererWindow, LinesAreDrawnAcrossTheView) {
    camera().clearColor = Color(0, 0, 0, 1);
    Vec3 pts[2] = {Vec3(-5, 0, 6), Vec3(5, 0, 6)};
    frame_.addLine(pts, 2, 0.2f, Color(0, 1, 0, 1));
    draw();
    EXPECT_RGB(at(40, kH / 2), (Rgb{0, 255, 0}));
    EXPECT_RGB(at(kW - 40, kH / 2), (Rgb{0, 255, 0}));
    EXPECT_RGB(at(kW / 2, kH / 2 - 30), (Rgb{0, 0, 0}));
}

TEST_F(RendererWindow, MotionBlurKeepsAShareOfThePreviousFrame) {
    camera().clearColor = Color(1, 1, 1, 1);
    frame_.motionBlur = true;
    frame_.motionBlurStrength = 0.5f;
    draw();
    EXPECT_RGB(at(kW / 2, kH / 2), (Rgb{255, 255, 255}));
    frame_.cameras[0].clearColor = Color(0, 0, 0, 1);
    draw();
    EXPECT_RGB(at(kW / 2, kH / 2), (Rgb{128, 128, 128}));
    // Off again: the new frame alone.
    frame_.motionBlur = false;
    draw();
    EXPECT_RGB(at(kW / 2, kH / 2), (Rgb{0, 0, 0}));
}

TEST_F(RendererWindow, ScreenshotIsAPngOfTheWindowSize) {
    camera();
    box({0, 0, 5}, Color(1, 0, 0, 1));
    window_->processEvents();
    renderer_->render(frame_);
    auto path =
        std::filesystem::temp_directory_path() / ("dustline_shot_" + std::to_string(::getpid()) + ".png");
    std::string err;
    ASSERT_TRUE(writeScreenshot(*renderer_, path.string(), &err)) << err;
    window_->swap();
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(sig, sig + 8, bytes.begin()));
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    auto be32 = [&](std::size_t o) {
        return (bytes[o] << 24) | (bytes[o + 1] << 16) | (bytes[o + 2] << 8) | bytes[o + 3];
    };
    EXPECT_EQ(be32(16), window_->drawableWidth());
    EXPECT_EQ(be32(20), window_->drawableHeight());
}

TEST_F(RendererWindow, ALiveSceneIsDrawnThroughTheFrameBuilder) {
    EngineConfig cfg;
    Engine engine(cfg, std::make_unique<FixedClock>());
    GameObject* camObj = engine.createObject("Main Camera");
    auto* cam = camObj->addComponent<Camera>();
    cam->backgroundColor = Color(0, 0, 1, 1);
    GameObject* wall = engine.createObject("wall");
    wall->transform().setLocalPosition(Vec3(0, 0, 6));
    auto* mr = wall->addComponent<MeshRenderer>();
    mr->color = Color(1, 0, 0, 1);
    mr->unlit = true;
    mr->isStatic = true;
    GameObject* hidden = engine.createObject("hidden");
    hidden->transform().setLocalPosition(Vec3(0, 0, 3));
    auto* hmr = hidden->addComponent<MeshRenderer>();
    hmr->color = Color(0, 1, 0, 1);
    hmr->unlit = true;
    hidden->setActive(false);
    GameObject* side = engine.createObject("side");
    side->transform().setLocalPosition(Vec3(-2.5f, 0, 6));
    auto* smr = side->addComponent<MeshRenderer>();
    smr->color = Color(1, 1, 0, 1);
    smr->unlit = true;
    engine.frame();

    FrameBuilder builder;
    builder.setLibraries(meshes_.get(), textures_.get());
    builder.setRenderer(renderer_.get());
    builder.build(engine, frame_);
    draw();
    EXPECT_RGB(at(kW / 2, kH / 2), (Rgb{255, 0, 0}));
    EXPECT_RGB(at(kW / 2 - 70, kH / 2), (Rgb{255, 255, 0}));
    EXPECT_RGB(at(10, 10), (Rgb{0, 0, 255}));
    EXPECT_EQ(renderer_->staticBatchCount(), 1u);
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 2); // one batch, one instanced group

    // Moving the camera moves the picture: stepping right puts the wall left of centre.
    camObj->transform().setLocalPosition(Vec3(1.5f, 0, 0));
    frame_.clear();
    builder.build(engine, frame_);
    draw();
    EXPECT_RGB(at(kW / 2, kH / 2), (Rgb{0, 0, 255}));
    EXPECT_RGB(at(kW / 2 - 60, kH / 2), (Rgb{255, 0, 0}));
}

TEST(Screenshot, RefusesAnEmptyImage) {
    std::string err;
    EXPECT_FALSE(writePng("/tmp/never.png", {}, 10, 10, &err));
    EXPECT_FALSE(err.empty());
}

TEST(Screenshot, AFullDiskIsAFailureNotAShortFile) {
    std::string err;
    std::vector<std::uint8_t> grey(64 * 64 * 4, 128);
    EXPECT_FALSE(writePng("/dev/full", grey, 64, 64, &err));
    EXPECT_NE(err.find("No space left"), std::string::npos) << err;
    EXPECT_FALSE(writePng("/no/such/folder/shot.png", grey, 64, 64, &err));
}

} // namespace
} // namespace dl
