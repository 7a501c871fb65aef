/*
 * Draws a scripted scene for 60 frames and saves the last frame as a PNG. Each frame, buildWorld
 * and buildHud refill one cleared RenderFrame from a time derived from the frame number, so the
 * picture does not depend on how fast the machine runs. Static parts get their ids in the same
 * order in each frame, which lets the batches built from frame 0 match the later frames. DemoScene
 * holds the mesh and texture libraries that turn names into ids, and it must outlive the frames
 * the renderer draws with them.
 */
#include "platform/gl/RenderDemo.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/TextureLibrary.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Screenshot.h"
#include "platform/sdl/SdlWindow.h"

namespace dl {

namespace {

struct DemoScene {
    MeshLibrary meshes;
    TextureLibrary textures;
    // Counting starts at 1 because addPart uses id 0 for parts that move.
    std::uint32_t nextStatic = 1;
};

// Turns a model's parts into draw items (the engine builds objects instead).
void addPart(RenderFrame& f, DemoScene& s, const ModelPart& p, const Mat4& parent, bool isStatic,
             const char* swapFrom, const char* swapTo) {
    // The parent matrix is on the left, so transforms accumulate down the tree. A part without a
    // primitive draws nothing itself, but its matrix still places its children.
    Mat4 m = parent * p.localMatrix();
    if (!p.primitive.empty()) {
        DrawItem& d = f.items.emplace_back();
        d.meshId = s.meshes.find(p.primitive);
        d.model = m;
        d.material.baseColor = p.color;
        d.material.unlit = p.unlit;
        // The swap needs an exact match of the whole texture name. swapTo must be non-null
        // whenever swapFrom is, since a std::string cannot be built from a null pointer.
        const std::string& tex = (swapFrom && p.texture == swapFrom) ? std::string(swapTo) : p.texture;
        d.material.textureId = tex.empty() ? -1 : s.textures.find(tex);
        // Ids are used up only by parts that have a primitive, so adding such a part to a static
        // model shifts the ids of everything static after it.
        d.staticId = isStatic ? s.nextStatic++ : 0;
    }
    for (const ModelPart& c : p.children)
        addPart(f, s, c, m, isStatic, swapFrom, swapTo);
}

void addModel(RenderFrame& f, DemoScene& s, const char* name, const Mat4& root, bool isStatic = false,
              const char* swapFrom = nullptr, const char* swapTo = nullptr) {
    // A name without a model adds nothing and reports nothing.
    if (const ModelDef* def = s.meshes.model(name))
        for (const ModelPart& p : def->parts)
            addPart(f, s, p, root, isStatic, swapFrom, swapTo);
}

void addGround(RenderFrame& f, DemoScene& s, const char* mesh, const char* tex, const Vec3& pos,
               const Vec3& scale, const Vec2& uv) {
    DrawItem& d = f.items.emplace_back();
    d.meshId = s.meshes.find(mesh);
    d.model = composeTRS(pos, identityQuat(), scale);
    d.material.textureId = s.textures.find(tex);
    d.material.uvScale = uv;
    d.staticId = s.nextStatic++;
}

// Angles are in degrees, and one scale applies to all three axes.
Mat4 pose(const Vec3& p, const Vec3& euler, float scale = 1.0f) {
    return composeTRS(p, eulerToQuat(euler), Vec3(scale));
}

void buildWorld(RenderFrame& f, DemoScene& s, float t) {
    // Without this reset, the second frame would number its static parts after those of the first,
    // and the batches built from frame 0 would not know them.
    s.nextStatic = 1;
    CameraView& cam = f.cameras.emplace_back();
    cam.position = Vec3(0.6f, 2.3f, -4.6f);
    cam.rotation = eulerToQuat(Vec3(12.0f, 0.0f, 0.0f));
    cam.fovDegrees = 60.0f;
    cam.farClip = 400.0f;
    cam.clearColor = Color(0.64f, 0.76f, 0.88f, 1.0f);
    f.fog.enabled = true;
    f.fog.color = Color(0.78f, 0.80f, 0.80f, 1.0f);
    f.fog.start = 35.0f;
    f.fog.end = 240.0f;
    f.light.direction = glm::normalize(Vec3(-0.55f, -0.75f, 0.35f));
    f.light.color = Color(1.0f, 0.93f, 0.80f, 1.0f);
    f.light.intensity = 0.8f;
    f.ambient = Color(0.44f, 0.45f, 0.52f, 1.0f);

    // Ground and road are static: merged once, drawn in a handful of calls.
    addGround(f, s, "plane", "sand", Vec3(0, 0, 150), Vec3(700, 1, 700), Vec2(90, 90));
    // Raised by 0.02 so that the road and the sand do not fight over the same depth values.
    addGround(f, s, "plane", "road", Vec3(0, 0.02f, 150), Vec3(8, 1, 700), Vec2(1, 70));
    // The fixed seed repeats the same layout in every frame. Adding, removing or reordering a draw
    // from rng moves all later props, and the batches hold the positions of frame 0.
    Random rng(7);
    const char* props[] = {"cactus", "rockpile", "cactus", "rockpile", "signpost"};
    for (int i = 0; i < 160; ++i) {
        float side = rng.range(0, 2) ? 1.0f : -1.0f;
        Vec3 p(side * rng.range(7.0f, 70.0f), 0.0f, rng.range(-10.0f, 260.0f));
        // props has five entries, so the integer range has to stop at 4. Listing cactus and
        // rockpile twice makes each about twice as likely as the signpost.
        const char* m = props[rng.range(0, 5)];
        float sc = rng.range(0.8f, 1.5f);
        addModel(f, s, m, pose(p, Vec3(0, rng.range(0.0f, 360.0f), 0), sc), true);
        // Compared as a string_view because == on two char pointers would compare addresses, not
        // text. The shadow's offset and size follow the prop's scale: at 1.5 the quad is 2.7 by
        // 2.4.
        if (std::string_view(m) != "signpost") {
            ShadowQuad& sh = f.shadows.emplace_back();
            sh.position = p + Vec3(0.5f, 0, 0.3f) * sc;
            sh.size = Vec2(1.8f, 1.6f) * sc;
            sh.softness = 0.7f;
            sh.opacity = 0.35f;
        }
    }
    // The left row stands at z = -4, 8, 20 and so on up to 296. The right row is shifted by half
    // the spacing, so the two sides alternate.
    for (int i = 0; i < 26; ++i) {
        float z = -4.0f + float(i) * 12.0f;
        addModel(f, s, "barrier", pose(Vec3(-5.0f, 0, z), Vec3(0, 90, 0)), true);
        addModel(f, s, "barrier", pose(Vec3(5.0f, 0, z + 6.0f), Vec3(0, 90, 0)), true);
    }

    // Bikes and riders move, so they are drawn instanced.
    struct Bike {
        const char* model;
        Vec3 pos;
        float lean;
        // paint and shirt name the textures that replace the ones the bike and rider models come
        // with.
        const char* paint;
        const char* shirt;
    };
    const Bike bikes[] = {{"heavyBikeComplete", {0.6f, 0, 1.5f}, -4.0f, "heavyyellow", "shirt1"},
                          {"cruiserBikeComplete", {-2.3f, 0, 8.0f}, 6.0f, "harleyblack", "shirt3"},
                          {"heavyBikeComplete", {2.4f, 0, 13.0f}, -8.0f, "heavyblue", "shirt7"}};
    for (const Bike& b : bikes) {
        // A sway of up to 1.5 degrees is added to the fixed lean. In this run t * 3 reaches about
        // 2.95 radians, so the first bike goes from -4 to -2.5 degrees and back to about -3.7.
        Mat4 root = pose(b.pos, Vec3(0, 0, b.lean + 1.5f * std::sin(t * 3.0f)));
        bool cruiser = std::string_view(b.model) == "cruiserBikeComplete";
        // The name to swap out depends on the model. If it did not match the model's own texture
        // name, the bike would keep its original paint.
        addModel(f, s, b.model, root, false, cruiser ? "harleyyellow" : "heavyyellow", b.paint);
        // The seat offset is multiplied onto the bike's matrix, so the rider leans and moves with
        // the bike.
        addModel(f, s, "riderSimple",
                 root * pose(Vec3(0, cruiser ? 0.86f : 0.98f, cruiser ? -0.35f : -0.28f), Vec3(0)), false,
                 "shirt1", b.shirt);
        ShadowQuad& sh = f.shadows.emplace_back();
        // Placed from the bike's position rather than its matrix, so the shadow stays flat on the
        // ground while the bike sways.
        sh.position = b.pos + Vec3(0.25f, 0, 0.1f);
        sh.size = Vec2(0.8f, 2.2f);
        sh.softness = 0.6f;
        sh.opacity = 0.45f;
    }
    addModel(f, s, "car", pose(Vec3(2.0f, 0, 48.0f), Vec3(0, 180, 0)));
    for (int i = 0; i < 8; ++i) {
        Vec3 p(0.6f, 1.0f, 20.0f + float(i) * 3.0f);
        // Coins turn 180 degrees a second, each 20 degrees ahead of the one before, so the row
        // does not spin in step.
        addModel(f, s, "coin", pose(p, Vec3(0, t * 180.0f + float(i) * 20.0f, 0)));
        for (int k = 0; k < 3; ++k) {
            // The three sparks of a coin are 2.1 radians apart, about a third of a turn, and
            // adding i shifts the phase from coin to coin.
            float a = t * 4.0f + float(k) * 2.1f + float(i);
            Particle& sp = f.particles.emplace_back();
            sp.position = p + Vec3(std::cos(a) * 0.45f, std::sin(a * 1.3f) * 0.4f, std::sin(a) * 0.2f);
            sp.size = 0.18f;
            sp.color = Color(1.0f, 0.9f, 0.45f, 0.9f);
            sp.additive = true;
        }
    }
    // Exhaust smoke drifting back from the player's bike.
    for (int i = 0; i < 14; ++i) {
        // Each puff runs through ages 0 to 1 in two thirds of a second, with the 14 puffs spread
        // evenly over the cycle. Puff 7 at t = 0.5 has 0.75 + 0.5 = 1.25, which wraps to 0.25.
        // Opacity falls to zero as age nears 1, so the jump back to the start is not seen.
        float age = std::fmod(t * 1.5f + float(i) / 14.0f, 1.0f);
        Particle& p = f.particles.emplace_back();
        p.position = Vec3(0.85f + age * 0.4f, 0.45f + age * 0.9f, 1.0f - age * 3.5f);
        p.size = 0.25f + age * 0.9f;
        p.color = Color(0.55f, 0.53f, 0.5f, 0.55f * (1.0f - age));
    }
    // An explosion up the road.
    Random boom(3);
    // Neither loop over boom uses t, and the seed is fixed, so the explosion looks the same in
    // every frame.
    for (int i = 0; i < 60; ++i) {
        Vec3 d =
            glm::normalize(Vec3(boom.range(-1.0f, 1.0f), boom.range(0.0f, 1.0f), boom.range(-1.0f, 1.0f)));
        float r = boom.range(0.2f, 1.6f);
        Particle& p = f.particles.emplace_back();
        p.position = Vec3(-1.8f, 0.8f, 30.0f) + d * r;
        p.size = boom.range(0.5f, 1.3f);
        // Heat falls with distance from the centre: at r = 0.2 it is 0.875 and green is about
        // 0.84, a yellow. At r = 1.6 it is 0 and green is 0.45, an orange.
        float heat = 1.0f - r / 1.6f;
        p.color = Color(1.0f, 0.45f + 0.45f * heat, 0.1f + 0.3f * heat, 0.85f);
        p.additive = true;
    }
    // The smoke continues the sequence the fire used, so changing the number of fire particles
    // also rearranges the smoke.
    for (int i = 0; i < 16; ++i) {
        Particle& p = f.particles.emplace_back();
        p.position = Vec3(-1.8f + boom.range(-1.0f, 1.0f), 2.2f + boom.range(0.0f, 1.5f),
                          30.5f + boom.range(-1.0f, 1.0f));
        p.size = boom.range(1.2f, 2.2f);
        p.color = Color(0.22f, 0.2f, 0.19f, 0.5f);
    }
    // Headlight flares on the oncoming car.
    for (float x : {1.4f, 2.6f}) {
        BillboardItem& b = f.billboards.emplace_back();
        b.position = Vec3(x, 0.65f, 46.0f);
        b.size = 2.2f;
        b.color = Color(1.0f, 0.95f, 0.8f, 1.0f);
        b.brightness = 1.4f;
    }
    // A sighting laser from the blue rider.
    Vec3 laser[2] = {Vec3(2.6f, 1.45f, 13.6f), Vec3(-1.5f, 1.0f, 40.0f)};
    f.addLine(laser, 2, 0.04f, Color(1.0f, 0.15f, 0.1f, 0.9f));
}

// Appends to the frame, so the caller clears it first. y grows downwards, and right and bottom
// elements are measured from w and h to keep their margins when the window changes size. Each
// backing panel or circle is added before the icons and text that sit on it; keep that order.
void buildHud(RenderFrame& f, float w, float h, float t) {
    const Color panel(0.05f, 0.06f, 0.08f, 0.55f);
    const Color white(1.0f);
    // Cash and lives, top left.
    f.addRect({16, 14, 230, 56}, panel);
    f.addIcon({24, 20, 44, 44}, Icon::Coin);
    f.addText("12 450", {76, 20, 160, 44}, 34, white).valign = TextVAlign::Middle;
    f.addRect({16, 78, 230, 48}, panel);
    f.addIcon({24, 82, 40, 40}, Icon::Helmet);
    f.addText("x 3", {72, 82, 60, 40}, 28, white).valign = TextVAlign::Middle;
    f.addIcon({140, 84, 36, 36}, Icon::Shield);
    f.addIcon({188, 84, 36, 36}, Icon::Ammunition);
    // Race progress, top centre.
    float bw = 420, bx = (w - bw) * 0.5f;
    f.addRect({bx - 4, 18, bw + 8, 26}, panel);
    f.addRect({bx, 22, bw, 18}, Color(0.25f, 0.25f, 0.28f, 0.9f));
    // Covers the same rectangle as the dark track added before it; a fill of 0.62 takes about 260
    // of the 420 units.
    UiItem& fill = f.addRect({bx, 22, bw, 18}, Color(0.96f, 0.70f, 0.12f, 1.0f));
    fill.fill = FillMode::Horizontal;
    fill.fillAmount = 0.62f;
    f.addText("DISTANCE 1.9 KM", {bx, 46, bw, 24}, 18, Color(1, 1, 1, 0.9f), TextAlign::Center).bold = true;
    // Pause and sound, top right.
    f.addIcon({w - 70, 16, 52, 52}, Icon::Circle, Color(0.05f, 0.06f, 0.08f, 0.55f));
    f.addIcon({w - 62, 24, 36, 36}, Icon::Pause);
    f.addIcon({w - 130, 16, 52, 52}, Icon::Circle, Color(0.05f, 0.06f, 0.08f, 0.55f));
    f.addIcon({w - 121, 25, 34, 34}, Icon::Sound);
    f.addIcon({w - 190, 16, 52, 52}, Icon::Circle, Color(0.05f, 0.06f, 0.08f, 0.55f));
    f.addIcon({w - 181, 25, 34, 34}, Icon::Music);
    // Boost gauge: radial fill round the bolt.
    float gx = w - 150, gy = h - 190;
    f.addIcon({gx, gy, 120, 120}, Icon::Circle, panel);
    UiItem& ring = f.addIcon({gx + 4, gy + 4, 112, 112}, Icon::Ring, Color(1.0f, 0.7f, 0.1f, 1.0f));
    ring.fill = FillMode::Radial;
    ring.fillAmount = 0.7f + 0.05f * std::sin(t);
    f.addIcon({gx + 30, gy + 28, 60, 60}, Icon::Boost);
    f.addText("BOOST", {gx, gy + 124, 120, 24}, 18, white, TextAlign::Center).bold = true;
    // Hold buttons for steering.
    f.addIcon({28, h - 130, 100, 100}, Icon::Circle, Color(1, 1, 1, 0.22f));
    f.addText("<", {28, h - 130, 100, 100}, 60, white, TextAlign::Center).valign = TextVAlign::Middle;
    f.addIcon({148, h - 130, 100, 100}, Icon::Circle, Color(1, 1, 1, 0.22f));
    f.addText(">", {148, h - 130, 100, 100}, 60, white, TextAlign::Center).valign = TextVAlign::Middle;
    // The icon set, bottom centre.
    const Icon set[] = {Icon::Coin,    Icon::Helmet, Icon::Shield, Icon::Boost, Icon::Clock, Icon::Ammunition,
                        Icon::Missile, Icon::Ticket, Icon::Lock,   Icon::Pause, Icon::Sound, Icon::Music};
    // Twelve slots of 54 make 648, so at w = 1280 the row starts at 316. The 12 here, in the panel
    // width and in the loop must match the length of set. Each 48-wide icon has 3 units of space
    // on either side.
    float ix = (w - 12 * 54.0f) * 0.5f;
    f.addRect({ix - 10, h - 74, 12 * 54.0f + 20, 62}, panel);
    for (int i = 0; i < 12; ++i)
        f.addIcon({ix + float(i) * 54.0f + 3, h - 69, 48, 48}, set[i]);
    // A wrapped message panel.
    UiItem& msg = f.addText(
        "Level 3: the desert run. Knock out two riders and reach the finish before the clock runs out.",
        {w * 0.5f - 200, 84, 400, 70}, 20, Color(1, 0.95f, 0.85f, 1), TextAlign::Center);
    msg.wrap = true;
    f.addIcon({w * 0.5f + 205, 86, 30, 30}, Icon::Clock);
    f.addText("1:24", {w * 0.5f + 238, 86, 80, 30}, 24, white).valign = TextVAlign::Middle;
}

} // namespace

int runRenderDemo(const std::string& pngPath) {
    // Locals are destroyed in reverse order, so the window outlives the renderer; GL calls made
    // during teardown need a context that still exists.
    SdlWindow window;
    WindowOptions opts;
    opts.title = "Dustline render demo";
    if (!window.open(opts)) {
        std::fprintf(stderr, "%s\n", window.error().c_str());
        return 1;
    }
    GlRenderer renderer;
    std::string error;
    if (!renderer.init(error)) {
        std::fprintf(stderr, "renderer: %s\n", error.c_str());
        return 1;
    }
    DemoScene scene;
    // The path comes from a macro set at build time, so the demo reads its assets from the source
    // tree rather than from beside the program.
    const std::string assets = std::string(DUSTLINE_SOURCE_DIR) + "/assets";
    // If the models fail, the textures are not tried, so error holds the reason for the first
    // failure.
    if (!scene.meshes.loadModels(assets + "/models", &error) ||
        !scene.textures.loadDirectory(assets + "/textures", &error)) {
        std::fprintf(stderr, "assets: %s\n", error.c_str());
        return 1;
    }
    renderer.setLibraries(&scene.meshes, &scene.textures);
    renderer.resize(window.drawableWidth(), window.drawableHeight());
    RenderFrame frame;
    const int frames = 60;
    for (int i = 0; i < frames && window.processEvents(); ++i) {
        if (window.consumeResized()) renderer.resize(window.drawableWidth(), window.drawableHeight());
        // Steps of a sixtieth of a second by frame number; the last frame has t = 59/60.
        float t = float(i) / 60.0f;
        frame.clear();
        buildWorld(frame, scene, t);
        buildHud(frame, float(renderer.width()), float(renderer.height()), t);
        // Needs the items buildWorld has just added, and must come before the first render. Later
        // frames reuse the merged geometry, so moving a static item after frame 0 does not move
        // its merged copy.
        if (i == 0) renderer.buildStaticBatches(frame);
        // Blur is on for frames 50 to 59, which lets several frames build up in the trail before
        // the last one is saved.
        frame.motionBlur = i >= frames - 10;
        frame.motionBlurStrength = 0.45f;
        renderer.render(frame);
        // Must stay between render and swap, because the back buffer's contents are undefined
        // after a swap.
        if (i == frames - 1 && !writeScreenshot(renderer, pngPath, &error)) {
            std::fprintf(stderr, "screenshot: %s\n", error.c_str());
            return 1;
        }
        window.swap();
        window.pace();
    }
    std::printf("%s: %d draw calls, %zu items, %zu static batches (%s)\n", pngPath.c_str(),
                renderer.drawCallsLastFrame(), frame.items.size(), renderer.staticBatchCount(),
                window.rendererInfo().c_str());
    return 0;
}

} // namespace dl
