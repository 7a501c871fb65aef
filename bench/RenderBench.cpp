// Frame cost of the GL renderer under Mesa's software rasteriser with two
// threads, next to a bare clear-and-swap frame; start-up to the first frame.
// Needs a display (run under xvfb-run -a); without one each benchmark skips.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/TextureLibrary.h"
#include "engine/runtime/Engine.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlWindow.h"

namespace dl {
namespace {

// Before Mesa loads: the target machine class renders on two threads.
const int kThreads = [] {
    // Runs during static initialisation, before main can open a window. The last argument, 0,
    // keeps a value already set in the environment, so another thread count can be tried from
    // outside.
    setenv("LP_NUM_THREADS", "2", 0);
    return 0;
}();

const std::string kAssets = std::string(DUSTLINE_SOURCE_DIR) + "/assets";

// CPU seconds of the whole process, the rasteriser's threads included: on a
// busy machine wall time says more about the neighbours than about us.
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Seconds and microseconds are summed apart and need no carry: 1.2 s user and 0.9 s system
    // give 1 + 1100000 * 1e-6 = 2.1.
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// One frame's draw list with the libraries its mesh and texture ids come from. Moving models are
// kept as half-open index ranges, not pointers, because the item vector reallocates while it
// grows. movingLocal has one entry for each item in those ranges, in the same order.
struct Scene {
    MeshLibrary meshes;
    TextureLibrary textures;
    RenderFrame frame;
    std::vector<std::pair<std::size_t, std::size_t>> moving; // item ranges of moving models
    std::vector<Mat4> movingLocal;                           // part pose inside its model
    // Starts at 1 because 0 marks an item that is not static.
    std::uint32_t nextStatic = 1;
};

// Walks the part tree depth first, multiplying each part's matrix onto its parent's. A part
// without a primitive draws nothing but still passes its matrix on to its children. With keepLocal
// the result is also stored, and it is a pose inside the model only because addModel then passes
// the identity as parent.
void addPart(Scene& s, const ModelPart& p, const Mat4& parent, bool isStatic, bool keepLocal) {
    Mat4 m = parent * p.localMatrix();
    if (!p.primitive.empty()) {
        // This reference is good only until the next item is added, so the item is completed
        // before the children are visited.
        DrawItem& d = s.frame.items.emplace_back();
        d.meshId = s.meshes.find(p.primitive);
        d.model = m;
        d.material.baseColor = p.color;
        d.material.unlit = p.unlit;
        d.material.textureId = p.texture.empty() ? -1 : s.textures.find(p.texture);
        // Ids go to parts, not models: a static model with three drawn parts takes three.
        d.staticId = isStatic ? s.nextStatic++ : 0;
        if (keepLocal) s.movingLocal.push_back(m);
    }
    for (const ModelPart& c : p.children)
        addPart(s, c, m, isStatic, keepLocal);
}

// A static model gets its root pose baked in here. For a moving one root is ignored, and
// placeMovers applies a pose later. A name the library does not know adds no items.
void addModel(Scene& s, const char* name, const Mat4& root, bool isStatic) {
    std::size_t first = s.frame.items.size();
    if (const ModelDef* def = s.meshes.model(name))
        for (const ModelPart& p : def->parts)
            addPart(s, p, isStatic ? root : Mat4(1.0f), isStatic, !isStatic);
    // Recorded even when the range is empty, so bikes keep even indices and riders odd ones.
    if (!isStatic) s.moving.push_back({first, s.frame.items.size()});
}

// A race stretch: 500 static props along a road and 30 riders on bikes.
bool buildRace(Scene& s, int width, int height) {
    std::string err;
    if (!s.meshes.loadModels(kAssets + "/models", &err) ||
        !s.textures.loadDirectory(kAssets + "/textures", &err))
        return false;
    // Nothing is added to the frame before both loads have succeeded, so a failed build leaves it
    // empty.
    RenderFrame& f = s.frame;
    CameraView& cam = f.cameras.emplace_back();
    cam.position = Vec3(0.5f, 2.3f, -4.5f);
    cam.rotation = eulerToQuat(Vec3(12, 0, 0));
    cam.farClip = 400.0f;
    f.fog.enabled = true;
    f.fog.start = 35.0f;
    f.fog.end = 240.0f;
    for (auto [mesh, tex, scale, uv] : {std::tuple{"plane", "sand", Vec3(700, 1, 700), Vec2(90, 90)},
                                        std::tuple{"plane", "road", Vec3(8, 1, 700), Vec2(1, 70)}}) {
        DrawItem& d = f.items.emplace_back();
        d.meshId = s.meshes.find(mesh);
        d.model = composeTRS(Vec3(0, mesh == std::string("road") ? 0.02f : 0.0f, 150), identityQuat(), scale);
        d.material.textureId = s.textures.find(tex);
        d.material.uvScale = uv;
        d.staticId = s.nextStatic++;
    }
    // The fixed seed gives every run the same props, which keeps results comparable.
    Random rng(11);
    const char* props[] = {"cactus", "rockpile", "barrier", "signpost"};
    for (int i = 0; i < 500; ++i) {
        float side = rng.range(0, 2) ? 1.0f : -1.0f;
        Vec3 p(side * rng.range(5.5f, 60.0f), 0.0f, rng.range(-10.0f, 300.0f));
        // The four kinds take turns, 125 of each.
        addModel(s, props[i % 4], composeTRS(p, eulerToQuat(Vec3(0, rng.range(0.0f, 360.0f), 0)), Vec3(1.0f)),
                 true);
        ShadowQuad& sh = f.shadows.emplace_back();
        sh.position = p;
        sh.size = Vec2(1.6f);
    }
    // Fifteen bikes, each followed directly by its rider, make the 30 moving models. placeMovers
    // relies on this order to pair them.
    for (int i = 0; i < 15; ++i) {
        addModel(s, i % 2 ? "cruiserBikeComplete" : "heavyBikeComplete", Mat4(1.0f), false);
        addModel(s, "riderSimple", Mat4(1.0f), false);
    }
    for (int i = 0; i < 200; ++i)
        f.particles.emplace_back().position = Vec3(rng.range(-3.0f, 3.0f), 1.0f, rng.range(0.0f, 60.0f));
    // A HUD's worth of UI.
    for (int i = 0; i < 12; ++i)
        f.addIcon({20.0f + 54.0f * float(i), float(height) - 70.0f, 48, 48}, Icon(1 + i));
    f.addRect({16, 14, 230, 56}, Color(0, 0, 0, 0.5f));
    f.addText("12 450", {76, 20, 160, 44}, 34, Color(1));
    // The box is 400 wide and starts 200 left of the middle: at width 1280 it spans 440 to 840.
    f.addText("DISTANCE 1.9 KM", {float(width) * 0.5f - 200, 46, 400, 24}, 18, Color(1), TextAlign::Center);
    return true;
}

// Works out each pose from t and the stored local matrices alone, so no error builds up from call
// to call and t may take any value.
void placeMovers(Scene& s, float t) {
    // Runs on across all models without a restart, matching the order in which addPart stored the
    // poses.
    std::size_t local = 0;
    for (std::size_t k = 0; k < s.moving.size(); ++k) {
        std::size_t rider = k / 2;
        // Models 4 and 5 are bike and rider of pair 2: both stand at x = 2.2 and z near 11, the
        // rider 0.95 higher. The z sway is phased by model, so the two drift slightly apart, while
        // the lean below is phased by pair and shared.
        Vec3 at(float(int(rider % 3)) * 2.2f - 2.2f, (k % 2) ? 0.95f : 0.0f,
                3.0f + float(rider) * 4.0f + std::sin(t + float(k)));
        Mat4 root =
            composeTRS(at, eulerToQuat(Vec3(0, 0, 5.0f * std::sin(t * 2.0f + float(rider)))), Vec3(1.0f));
        for (std::size_t i = s.moving[k].first; i < s.moving[k].second; ++i)
            s.frame.items[i].model = root * s.movingLocal[local++];
    }
}

// The window must open first, since the renderer's set-up needs its GL context. The renderer is
// declared last and so destroyed first, while that context still exists. On failure open has
// already marked the benchmark as skipped, and the caller has to leave without drawing.
struct Window {
    SdlWindow window;
    std::unique_ptr<GlRenderer> renderer;
    bool open(benchmark::State& state) {
        WindowOptions o;
        o.title = "dustline bench";
        if (!window.open(o)) {
            state.SkipWithError(window.error().c_str());
            return false;
        }
        renderer = std::make_unique<GlRenderer>();
        std::string err;
        if (!renderer->init(err)) {
            state.SkipWithError(("renderer: " + err).c_str());
            return false;
        }
        // Sized in drawable pixels, which can differ from window units on dense displays.
        // buildRace later reads the size back from the renderer to lay out its UI.
        renderer->resize(window.drawableWidth(), window.drawableHeight());
        return true;
    }
};

void BM_ClearAndSwap(benchmark::State& state) {
    Window w;
    if (!w.open(state)) return;
    // Drains the GL work of the set-up so that it is not charged to the loop. The second glFinish,
    // after the loop, makes sure the last frames are counted.
    glFinish();
    double processStart = processCpuSeconds();
    for (auto _ : state) {
        w.window.processEvents();
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        w.window.swap();
    }
    glFinish();
    state.counters["process_cpu_ms"] =
        benchmark::Counter((processCpuSeconds() - processStart) * 1000.0 / double(state.iterations()));
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->UseRealTime();

// 500 static and 30 moving models at 1280x720, statics merged at load.
void BM_RaceSceneFrame(benchmark::State& state) {
    Window w;
    if (!w.open(state)) return;
    Scene s;
    if (!buildRace(s, w.renderer->width(), w.renderer->height())) {
        state.SkipWithError("assets did not load");
        return;
    }
    // The ids in the frame index these two libraries, so the renderer needs them before it reads
    // the frame.
    w.renderer->setLibraries(&s.meshes, &s.textures);
    placeMovers(s, 0.0f);
    // Done once, outside the timing. It holds for the whole loop because placeMovers changes only
    // the moving ranges and leaves static items where they are.
    w.renderer->buildStaticBatches(s.frame);
    double cpu = 0.0;
    float t = 0.0f;
    glFinish();
    double processStart = processCpuSeconds();
    for (auto _ : state) {
        w.window.processEvents();
        // Time advances by a fixed 1/60 s a pass, whatever the real frame took, so pose number n
        // is the same in every run.
        placeMovers(s, t += 1.0f / 60.0f);
        auto a = std::chrono::steady_clock::now();
        w.renderer->render(s.frame);
        // Sums the elapsed time of the render call alone; the swap is left out, and process_cpu_ms
        // covers the whole loop with all threads.
        cpu += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
        w.window.swap();
    }
    glFinish();
    double processCpu = processCpuSeconds() - processStart;
    state.counters["process_cpu_ms"] = benchmark::Counter(processCpu * 1000.0 / double(state.iterations()));
    // Taken from the last frame, not averaged. Set beside the item count, it shows how far
    // batching cuts the draws.
    state.counters["draw_calls"] = double(w.renderer->drawCallsLastFrame());
    state.counters["items"] = double(s.frame.items.size());
    state.counters["render_call_ms"] = benchmark::Counter(cpu * 1000.0 / double(state.iterations()));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaceSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The floor for start-up: a window, one clear and one swap. The window is destroyed inside the
// pass, so closing it is timed as well.
void BM_StartupBareWindow(benchmark::State& state) {
    for (auto _ : state) {
        SdlWindow win;
        if (!win.open()) {
            state.SkipWithError(win.error().c_str());
            break;
        }
        glClear(GL_COLOR_BUFFER_BIT);
        win.swap();
        // Waits until the GL work is done; otherwise the pass could end with the first frame still
        // queued.
        glFinish();
    }
}
BENCHMARK(BM_StartupBareWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Window, renderer (shaders, UI atlas), assets, static batches and one race frame shown.
void BM_StartupToFirstRaceFrame(benchmark::State& state) {
    for (auto _ : state) {
        // Everything is built anew in each pass, so no library, shader set or batch carries over
        // in these objects. Their destruction falls within the timing too.
        Window w;
        if (!w.open(state)) break;
        Scene s;
        buildRace(s, w.renderer->width(), w.renderer->height());
        w.renderer->setLibraries(&s.meshes, &s.textures);
        placeMovers(s, 0.0f);
        w.renderer->buildStaticBatches(s.frame);
        w.renderer->render(s.frame);
        w.window.swap();
        glFinish();
    }
}
BENCHMARK(BM_StartupToFirstRaceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Filling the frame from a live scene: 2,500 static parts, 30 moving models
// of 15 parts, four smoke effects. Needs no display.
void BM_FrameBuilder(benchmark::State& state) {
    EngineConfig cfg;
    cfg.assetsDir = kAssets;
    Engine engine(cfg, std::make_unique<FixedClock>());
    MeshLibrary meshes;
    TextureLibrary textures;
    meshes.loadModels(kAssets + "/models");
    textures.loadDirectory(kAssets + "/textures");
    engine.createObject("Main Camera")->addComponent<Camera>();
    Random rng(5);
    for (int i = 0; i < 2500; ++i) {
        GameObject* o = engine.createObject("prop");
        o->transform().setLocalPosition(Vec3(rng.range(-60.0f, 60.0f), 0, rng.range(0.0f, 300.0f)));
        auto* mr = o->addComponent<MeshRenderer>();
        mr->setMesh(i % 2 ? "cylinder" : "box");
        mr->isStatic = true;
    }
    for (int i = 0; i < 30; ++i) {
        GameObject* bike = engine.createObject("bike");
        for (int k = 0; k < 15; ++k) {
            GameObject* part = engine.createObject("part", bike);
            part->transform().setLocalPosition(Vec3(0, 0.1f * float(k), 0));
            auto* mr = part->addComponent<MeshRenderer>();
            mr->setTexture("heavyyellow");
            // Only the first part of each bike casts a shadow: 30 casters among 450 parts.
            mr->castShadow = k == 0;
        }
    }
    for (int i = 0; i < 4; ++i)
        engine.createObject("smoke")->addComponent<ParticleSystem>();
    // Lets the smoke effects run for a while before the frame is filled from them.
    for (int i = 0; i < 120; ++i)
        engine.frame();
    FrameBuilder builder;
    builder.setLibraries(&meshes, &textures);
    RenderFrame frame;
    for (auto _ : state) {
        // One frame object serves all passes and is emptied before each build. The engine does not
        // advance in the loop, so every pass reads the same scene state.
        frame.clear();
        builder.build(engine, frame);
        benchmark::DoNotOptimize(frame.items.data());
    }
    // Read after the loop, when the frame still holds the last build.
    state.counters["items"] = double(frame.items.size());
    state.counters["particles"] = double(frame.particles.size());
}
BENCHMARK(BM_FrameBuilder)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace dl
