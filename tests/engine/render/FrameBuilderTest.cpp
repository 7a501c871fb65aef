/*
 * Builds scenes from render components, turns them into a RenderFrame and checks the lists and
 * settings that come out. A test creates objects through the engine, runs at least one frame so
 * that they wake and start, and then calls build(), which lets the FrameBuilder collect cameras,
 * draw items, shadows, particles, billboards and lines. Meshes and textures come from the asset
 * directory, and a counting renderer takes the static batches without drawing. The last tests use
 * components or their registration directly, with no frame built.
 */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Reflection.h"
#include "engine/render/Billboard.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelInstancer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenEffects.h"
#include "engine/render/TextureLibrary.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneLoader.h"

namespace dl {
namespace {

// The source directory is fixed when the tests are compiled, so they find their assets whatever
// directory they are started from.
const std::string kAssets = std::string(DUSTLINE_SOURCE_DIR) + "/assets";

// A bare engine on the fixed clock: rendering needs nothing of the game.
std::unique_ptr<Engine> makeEngine() {
    EngineConfig cfg;
    cfg.assetsDir = kAssets;
    return std::make_unique<Engine>(cfg, std::make_unique<FixedClock>());
}

void frames(Engine& e, int n) {
    for (int i = 0; i < n; ++i)
        e.frame();
}

// Draws nothing: it counts the calls and notes how many static items the latest batch held.
class CountingRenderer : public Renderer {
  public:
    void render(const RenderFrame&) override { ++frames; }
    void buildStaticBatches(const RenderFrame& f) override {
        ++builds;
        // Reset on each build, so the number describes the latest batch and is not a running
        // total.
        lastStatic = 0;
        for (const DrawItem& d : f.items)
            lastStatic += d.isStatic();
    }
    std::uint64_t framesRendered() const override { return frames; }
    std::uint64_t frames = 0;
    int builds = 0;
    int lastStatic = 0;
};

class FrameBuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine = makeEngine();
        ASSERT_TRUE(engine);
        ASSERT_TRUE(meshes.loadModels(kAssets + "/models"));
        ASSERT_TRUE(textures.loadDirectory(kAssets + "/textures"));
        builder.setLibraries(&meshes, &textures);
        builder.setRenderer(&renderer);
    }
    // Fills the same frame again without advancing the engine, so a test can change a field and
    // see the effect with no time passing.
    void build() {
        frame.clear();
        builder.build(*engine, frame);
    }
    // The position is local: under a parent it is moved, turned and scaled by that parent.
    GameObject* object(const char* name, const Vec3& at = Vec3(0), GameObject* parent = nullptr) {
        GameObject* o = engine->createObject(name, parent);
        o->transform().setLocalPosition(at);
        return o;
    }

    std::unique_ptr<Engine> engine;
    MeshLibrary meshes;
    TextureLibrary textures;
    CountingRenderer renderer;
    // Holds pointers to the libraries and the renderer. Members are destroyed in reverse order, so
    // declaring it after them means that it goes first.
    FrameBuilder builder;
    RenderFrame frame;
};

TEST_F(FrameBuilderTest, CamerasComeInDepthOrderWithTheirSettings) {
    auto* a = object("Main Camera", {1, 2, 3})->addComponent<Camera>();
    a->depth = 2;
    a->fieldOfView = 50;
    a->clearFlags = "depth";
    auto* b = object("Left Camera")->addComponent<Camera>();
    // Created second but with the lower depth, so this camera must come out at index 0 and show
    // that the list is sorted.
    b->depth = -1;
    b->viewport = Vec4(0, 0, 0.5f, 1);
    b->clearFlags = "nothing";
    b->cullingMask = 1 << 9;
    frames(*engine, 1);
    build();
    ASSERT_EQ(frame.cameras.size(), 2u);
    // In the frame's viewport w is the width, the third number of the component's Vec4, and not
    // its fourth.
    EXPECT_EQ(frame.cameras[0].viewport.w, 0.5f);
    EXPECT_EQ(frame.cameras[0].clear, ClearMode::Nothing);
    EXPECT_EQ(frame.cameras[0].cullingMask, 1u << 9);
    EXPECT_EQ(frame.cameras[1].position, Vec3(1, 2, 3));
    EXPECT_EQ(frame.cameras[1].fovDegrees, 50.0f);
    EXPECT_EQ(frame.cameras[1].clear, ClearMode::DepthOnly);
}

TEST_F(FrameBuilderTest, OnlyActiveEnabledRenderersAreDrawnAtTheirWorldPose) {
    GameObject* parent = object("parent", {10, 0, 0});
    parent->transform().setLocalScale(Vec3(2));
    auto* shown = object("shown", {1, 0, 0}, parent)->addComponent<MeshRenderer>();
    shown->setMesh("sphere");
    shown->setTexture("shirt3");
    shown->color = Color(1, 0, 0, 1);
    object("off", {}, parent)->addComponent<MeshRenderer>()->setEnabled(false);
    GameObject* hidden = object("hidden");
    hidden->addComponent<MeshRenderer>();
    object("under hidden", {}, hidden)->addComponent<MeshRenderer>();
    hidden->setActive(false);
    // An unknown mesh drops the whole item, while an unknown texture, as on the next object, still
    // leaves something to draw.
    auto* missing = object("missing")->addComponent<MeshRenderer>();
    missing->setMesh("no such mesh");
    auto* bare = object("bare")->addComponent<MeshRenderer>();
    bare->setTexture("no such texture");
    frames(*engine, 1);
    build();
    // Six renderers were made. One is disabled, two are inactive through "hidden" and one has no
    // usable mesh, which leaves "shown" and "bare".
    ASSERT_EQ(frame.items.size(), 2u);
    const DrawItem& d = frame.items[0];
    EXPECT_EQ(d.meshId, meshes.find("sphere"));
    EXPECT_EQ(d.material.textureId, textures.find("shirt3"));
    EXPECT_EQ(d.material.baseColor, Color(1, 0, 0, 1));
    EXPECT_NEAR(d.model[3].x, 12.0f, 1e-5f); // parent at 10, child 1 unit out at scale 2
    // The first column of the matrix is the object's x axis, so its length is the scale taken over
    // from the parent.
    EXPECT_NEAR(d.model[0].x, 2.0f, 1e-5f);
    EXPECT_EQ(frame.items[1].material.textureId, -1); // a missing texture leaves the material bare
    // Changing the mesh by name takes effect on the next frame.
    shown->setMesh("box");
    build();
    EXPECT_EQ(frame.items[0].meshId, meshes.find("box"));
}

TEST_F(FrameBuilderTest, StaticRenderersKeepTheirIdsAndAreBatchedOncePerScene) {
    for (int i = 0; i < 5; ++i) {
        auto* mr = object("rock", {float(i), 0, 0})->addComponent<MeshRenderer>();
        mr->setMesh("rock");
        mr->isStatic = true;
    }
    // Not static, and created last, so it stays out of the batch and ends up at the back of the
    // item list, where the vertex colour check below looks for it.
    object("bike")->addComponent<MeshRenderer>()->setMesh("heavyBikeComplete");
    frames(*engine, 1);
    build();
    std::vector<std::uint32_t> ids;
    for (const DrawItem& d : frame.items)
        if (d.isStatic()) ids.push_back(d.staticId);
    ASSERT_EQ(ids.size(), 5u);
    // A set drops duplicates, so five entries mean five different ids.
    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), 5u);
    EXPECT_EQ(renderer.builds, 1);
    EXPECT_EQ(renderer.lastStatic, 5);
    // Rebuilding an unchanged scene must neither batch again nor hand out new ids; the loop below
    // compares them in the same order.
    for (int i = 0; i < 40; ++i)
        build();
    EXPECT_EQ(renderer.builds, 1);
    std::size_t k = 0;
    for (const DrawItem& d : frame.items)
        if (d.isStatic()) {
            EXPECT_EQ(d.staticId, ids[k++]);
        }
    // A baked model draws with its part colours.
    EXPECT_TRUE(frame.items.back().material.vertexColor);
    // New scenery is merged, but a stream of it only every rebatchFrames frames.
    auto* more = object("more")->addComponent<MeshRenderer>();
    more->isStatic = true;
    build();
    EXPECT_EQ(renderer.builds, 2);
    // This one comes right after a batch, so it has to wait until rebatchFrames builds have
    // passed.
    auto* again = object("again")->addComponent<MeshRenderer>();
    again->isStatic = true;
    build();
    EXPECT_EQ(renderer.builds, 2);
    for (int i = 0; i < builder.rebatchFrames; ++i)
        build();
    EXPECT_EQ(renderer.builds, 3);
    // The five rocks and the two later arrivals are now all in one batch.
    EXPECT_EQ(renderer.lastStatic, 7);
}

TEST_F(FrameBuilderTest, LightSettingsAndScreenEffectsReachTheFrame) {
    GameObject* sun = object("sun");
    sun->transform().setLocalEulerAngles(Vec3(90, 0, 0)); // pointing straight down
    auto* l = sun->addComponent<Light>();
    l->intensity = 0.7f;
    auto* rs = object("settings")->addComponent<RenderSettings>();
    rs->fog = true;
    rs->fogEnd = 123;
    rs->ambientColor = Color(0.1f, 0.2f, 0.3f, 1);
    auto* fx = object("Main Camera")->addComponent<ScreenEffects>();
    fx->tint = Color(1, 0, 0, 0.25f);
    fx->motionBlurOn();
    frames(*engine, 1);
    build();
    EXPECT_NEAR(frame.light.direction.y, -1.0f, 1e-5f);
    EXPECT_EQ(frame.light.intensity, 0.7f);
    EXPECT_TRUE(frame.fog.enabled);
    EXPECT_EQ(frame.fog.end, 123.0f);
    EXPECT_EQ(frame.ambient, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(frame.tint, Color(1, 0, 0, 0.25f));
    EXPECT_TRUE(frame.motionBlur);
    // The user's setting wins over the component, whose own motion blur stays on.
    engine->userSettings().reducedMotion = true;
    build();
    EXPECT_FALSE(frame.motionBlur) << "reduced motion leaves motion blur out";
    EXPECT_EQ(frame.tint, Color(1, 0, 0, 0.25f)) << "a still tint is no motion";
    engine->userSettings().reducedMotion = false;
    // Goes through the operation's registered name, and true means that it was found. Clearing
    // reducedMotion first makes this call the only reason for the blur to be off.
    ASSERT_TRUE(fx->call("motionBlurOff"));
    build();
    EXPECT_FALSE(frame.motionBlur);
    // Without settings the defaults come back.
    rs->gameObject()->setActive(false);
    build();
    EXPECT_FALSE(frame.fog.enabled);
}

TEST_F(FrameBuilderTest, ShadowsFallOnTheGroundUnderTheirCaster) {
    object("settings")->addComponent<RenderSettings>()->groundHeight = 0.25f;
    GameObject* bike = object("bike", {3, 1.5f, 7});
    auto* mr = bike->addComponent<MeshRenderer>();
    mr->castShadow = true;
    mr->shadowSize = Vec2(0.8f, 2.0f);
    frames(*engine, 1);
    build();
    build(); // the settings are known from the first frame on
    ASSERT_EQ(frame.shadows.size(), 1u);
    // x and z come from the caster, while y is the settings' ground height and not the bike's own
    // 1.5.
    EXPECT_EQ(frame.shadows[0].position, Vec3(3, 0.25f, 7));
    EXPECT_EQ(frame.shadows[0].size, Vec2(0.8f, 2.0f));
}

// The same run must look the same every time it is played (screenshots,
// replays): an effect's own random numbers follow the run, not the heap.
TEST(ParticleLook, TheSameRunSpawnsTheSameParticles) {
    std::vector<Vec3> first;
    std::vector<std::unique_ptr<Engine>> engines; // both alive: the second lives at other addresses
    for (int run = 0; run < 2; ++run) {
        engines.push_back(makeEngine());
        Engine* engine = engines.back().get();
        GameObject* o = engine->createObject("dust");
        o->transform().setPosition(Vec3(1, 2, 3));
        auto* ps = o->addComponent<ParticleSystem>();
        frames(*engine, 40);
        // Guards the comparison: two empty lists would be equal and prove nothing.
        ASSERT_GT(ps->particles().size(), 5u);
        std::vector<Vec3> now;
        for (const auto& p : ps->particles()) now.push_back(p.position);
        if (run == 0) first = now;
        else EXPECT_EQ(now, first);
    }
}

TEST_F(FrameBuilderTest, ParticlesPlayBurstAndStop) {
    GameObject* o = object("boom", {0, 1, 20});
    auto* ps = o->addComponent<ParticleSystem>();
    ps->preset = "explosion";
    ps->loop = false;
    // With this off the frame below spawns nothing, and the burst begins only at play().
    ps->playOnAwake = false;
    frames(*engine, 1);
    EXPECT_FALSE(ps->isPlaying());
    ps->play();
    EXPECT_TRUE(ps->isPlaying());
    frames(*engine, 3);
    build();
    ASSERT_GT(frame.particles.size(), 40u);
    // The explosion has to hold both kinds of particle, additive ones for the glow and ordinary
    // ones for the smoke. After three frames, 0.05 s, all must still be within 2 units of the
    // object.
    bool glow = false, smoke = false;
    for (const Particle& p : frame.particles) {
        (p.additive ? glow : smoke) = true;
        EXPECT_LT(glm::length(p.position - Vec3(0, 1, 20)), 2.0f);
    }
    EXPECT_TRUE(glow && smoke);
    // Four seconds outlast the particles. isPlaying turns false only once the last of them has
    // gone, not when spawning ends.
    frames(*engine, 60 * 4);
    EXPECT_FALSE(ps->isPlaying());
    build();
    EXPECT_TRUE(frame.particles.empty());

    auto* smokeFx = object("smoke")->addComponent<ParticleSystem>(); // smoke, looping, plays on awake
    frames(*engine, 120);
    EXPECT_TRUE(smokeFx->isPlaying());
    std::size_t live = smokeFx->particles().size();
    EXPECT_GT(live, 10u);
    // Ends the spawning but leaves the living particles to run out.
    smokeFx->stop();
    EXPECT_TRUE(smokeFx->isPlaying()); // the last puffs still fade
    frames(*engine, 60 * 4);
    EXPECT_FALSE(smokeFx->isPlaying());
    // Paused game time freezes effects.
    smokeFx->play();
    frames(*engine, 30);
    engine->time().timeScale = 0.0f;
    // Counted after the clock has stopped, so a later difference would mean that particles were
    // born or died in frozen time.
    std::size_t frozen = smokeFx->particles().size();
    frames(*engine, 30);
    EXPECT_EQ(smokeFx->particles().size(), frozen);
}

TEST_F(FrameBuilderTest, FlaresLinesAndModelsReachTheFrame) {
    auto* flare = object("flare", {0, 2, 50})->addComponent<LensFlare>();
    EXPECT_EQ(flare->brightness, 0.0f);
    auto* glow = object("glow")->addComponent<Billboard>();
    glow->brightness = 2.0f;
    GameObject* gun = object("gun", {1, 1, 1});
    auto* laser = gun->addComponent<LineRenderer>();
    // The points are relative to the gun at (1, 1, 1), so the second one, (0, 0, 10), reaches the
    // frame as (1, 1, 11).
    laser->useWorldSpace = false;
    laser->setPositionCount(2);
    laser->setPosition(1, Vec3(0, 0, 10));
    laser->setPosition(7, Vec3(9)); // out of range: ignored
    frames(*engine, 1);
    build();
    ASSERT_EQ(frame.billboards.size(), 1u); // the dark flare draws nothing
    EXPECT_EQ(frame.billboards[0].brightness, 2.0f);
    flare->brightness = 0.5f;
    build();
    EXPECT_EQ(frame.billboards.size(), 2u);
    ASSERT_EQ(frame.lines.size(), 1u);
    // All lines share one point array, and a line's first is the index at which its own points
    // begin.
    EXPECT_EQ(frame.linePoints[frame.lines[0].first + 1], Vec3(1, 1, 11));

    GameObject* bike = instantiateModel(*engine, meshes, "cruiserBikeComplete");
    ASSERT_NE(bike, nullptr);
    // The model becomes a small hierarchy with its parts as named children, so a single part can
    // be given another texture.
    GameObject* body = bike->findChild("bike_body");
    ASSERT_NE(body, nullptr);
    auto* mr = body->getComponent<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    EXPECT_EQ(mr->texture(), "harleyyellow");
    mr->setTexture("harleyred"); // what the garage does
    frames(*engine, 1);
    build();
    // The model's parts add several items and their order is not fixed here, so the test looks for
    // the texture in all of them.
    bool red = false;
    for (const DrawItem& d : frame.items)
        red = red || d.material.textureId == textures.find("harleyred");
    EXPECT_TRUE(red);
    EXPECT_EQ(instantiateModel(*engine, meshes, "no such model"), nullptr);
}

TEST_F(FrameBuilderTest, SteadyFramesDoNotGrowTheLists) {
    for (int i = 0; i < 50; ++i)
        object("m", {float(i), 0, 0})->addComponent<MeshRenderer>()->castShadow = true;
    object("smoke")->addComponent<ParticleSystem>();
    object("cam")->addComponent<Camera>();
    // Gives the smoke time to settle, so that about as many particles die as are born before the
    // capacities are noted.
    frames(*engine, 200);
    build();
    build();
    // A vector's capacity changes when it has to allocate anew, so equal capacities after 20 more
    // frames mean that these lists were reused.
    auto items = frame.items.capacity(), shadows = frame.shadows.capacity(),
         parts = frame.particles.capacity();
    for (int i = 0; i < 20; ++i) {
        frames(*engine, 1);
        build();
    }
    EXPECT_EQ(frame.items.capacity(), items);
    EXPECT_EQ(frame.shadows.capacity(), shadows);
    EXPECT_EQ(frame.particles.capacity(), parts);
}

TEST_F(FrameBuilderTest, ASceneFileSetsUpEveryRenderComponent) {
    SceneLoader loader(*engine, kAssets);
    auto r = loader.buildScene(nlohmann::json::parse(R"({"objects": [
        {"name": "Main Camera", "position": [0, 2, -5], "components": [{"type": "Camera", "fields": {
            "fieldOfView": 55, "viewport": [0, 0, 1, 0.5], "clearFlags": "depth", "backgroundColor": [0.5, 0.6, 0.7, 1]}},
            {"type": "ScreenEffects", "fields": {"tint": [1, 0.5, 0, 0.2], "motionBlur": true}}]},
        {"name": "sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "fields": {"intensity": 0.9}},
            {"type": "RenderSettings", "fields": {"fog": true, "fogEnd": 200, "ambientColor": [0.3, 0.3, 0.3, 1]}}]},
        {"name": "rock", "position": [4, 0, 9], "components": [{"type": "MeshRenderer", "fields": {
            "mesh": "rock", "texture": "rock", "isStatic": true, "castShadow": true, "uvScale": [2, 2]}}]},
        {"name": "smoke", "components": [{"type": "ParticleSystem", "fields": {"preset": "smoke", "rateScale": 2}}]},
        {"name": "flare", "components": [{"type": "LensFlare", "fields": {"brightness": 1.5, "size": 3}}]},
        {"name": "laser", "components": [{"type": "LineRenderer", "fields": {"positions": [[0, 0, 0], [0, 0, 10]], "width": 0.1}}]}
    ]})"),
                               "render.json");
    // An empty error string means that the scene was read; it is checked before the objects are
    // used.
    ASSERT_EQ(r.error, "");
    std::vector<GameObject*> roots;
    // Building and adding are separate steps: the loader's objects are handed to the engine here,
    // and the frames below let them wake and run.
    engine->commit(r.objects, roots);
    frames(*engine, 30);
    build();
    ASSERT_EQ(frame.cameras.size(), 1u);
    EXPECT_EQ(frame.cameras[0].fovDegrees, 55.0f);
    EXPECT_EQ(frame.cameras[0].viewport.h, 0.5f);
    EXPECT_EQ(frame.cameras[0].clear, ClearMode::DepthOnly);
    EXPECT_NEAR(frame.light.direction.y, -1.0f, 1e-5f);
    EXPECT_TRUE(frame.fog.enabled);
    EXPECT_EQ(frame.fog.end, 200.0f);
    ASSERT_EQ(frame.items.size(), 1u);
    EXPECT_EQ(frame.items[0].meshId, meshes.find("rock"));
    EXPECT_EQ(frame.items[0].material.textureId, textures.find("rock"));
    EXPECT_EQ(frame.items[0].material.uvScale, Vec2(2, 2));
    EXPECT_TRUE(frame.items[0].isStatic());
    EXPECT_EQ(frame.shadows.size(), 1u);
    EXPECT_GT(frame.particles.size(), 10u); // twice the preset's rate for half a second
    // The flare is drawn because the scene gives it a brightness above 0; at 0 it would leave no
    // billboard.
    ASSERT_EQ(frame.billboards.size(), 1u);
    EXPECT_EQ(frame.billboards[0].size, 3.0f);
    ASSERT_EQ(frame.lines.size(), 1u);
    EXPECT_EQ(frame.lines[0].width, 0.1f);
    EXPECT_TRUE(frame.motionBlur);
    // The fourth number of the tint is its alpha.
    EXPECT_FLOAT_EQ(frame.tint.w, 0.2f);
}

TEST(CameraComponent, WorldToScreenPointPutsWhatIsAheadInTheMiddle) {
    auto engine = makeEngine();
    GameObject* o = engine->createObject("cam");
    o->transform().setLocalPosition(Vec3(0, 1, 0));
    auto* cam = o->addComponent<Camera>();
    // No frame has been run, so the projection works from the transform as it stands. The point
    // lies straight ahead at the camera's height and lands at 1280 / 2 = 640 and 720 / 2 = 360.
    Vec3 s = cam->worldToScreenPoint(Vec3(0, 1, 10), 1280, 720);
    EXPECT_NEAR(s.x, 640.0f, 1e-3f);
    EXPECT_NEAR(s.y, 360.0f, 1e-3f);
    // z is the distance in front of the camera in world units, so it comes out negative for a
    // point behind it, as in the last check.
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
    Vec3 right = cam->worldToScreenPoint(Vec3(2, 1, 10), 1280, 720);
    EXPECT_GT(right.x, 640.0f);
    EXPECT_LT(cam->worldToScreenPoint(Vec3(0, 1, -5), 1280, 720).z, 0.0f);
}

TEST(RenderComponents, AreRegisteredWithTheirFieldsAndOperations) {
    // Scene files and calls by name reach these members through strings, so a renamed field would
    // still compile and fail only at run time. This table makes such a change show up here.
    struct Need {
        const char* type;
        std::vector<const char*> fields;
        std::vector<const char*> ops;
    };
    const Need needs[] = {
        {"MeshRenderer", {"mesh", "texture", "color", "isStatic", "castShadow"}, {"setTexture"}},
        {"Camera",
         {"fieldOfView", "nearClipPlane", "farClipPlane", "depth", "backgroundColor", "viewport"},
         {}},
        {"Light", {"color", "intensity"}, {}},
        {"RenderSettings", {"fog", "fogStart", "fogEnd", "ambientColor"}, {}},
        {"ParticleSystem", {"preset", "loop", "playOnAwake", "isPlaying"}, {"play", "stop"}},
        {"Billboard", {"brightness", "size", "color"}, {}},
        {"LensFlare", {"brightness", "size", "color"}, {}},
        {"LineRenderer", {"positions", "width", "color"}, {"setPositionCount"}},
        {"ScreenEffects", {"tint", "motionBlur"}, {"motionBlurOn", "motionBlurOff"}},
    };
    for (const Need& n : needs) {
        const TypeInfo* t = TypeRegistry::instance().find(n.type);
        // Stops the test at a type that isn't registered, since the lookups below go through this
        // pointer.
        ASSERT_NE(t, nullptr) << n.type;
        for (const char* f : n.fields)
            EXPECT_NE(t->field(f), nullptr) << n.type << "." << f;
        for (const char* o : n.ops)
            EXPECT_NE(t->op(o), nullptr) << n.type << "." << o;
    }
}

} // namespace
} // namespace dl
