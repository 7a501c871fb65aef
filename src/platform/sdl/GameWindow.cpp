#include "platform/sdl/GameWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "engine/audio/AudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/TextureLibrary.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/UiSystem.h"
#include "platform/desktop/DataDirectory.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Screenshot.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/sdl/DevOverlay.h"
#include "platform/sdl/RealClock.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/WindowLinks.h"

namespace dl {

namespace {
using Steady = std::chrono::steady_clock;
double ms(Steady::time_point a, Steady::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}
} // namespace

// The window as the game's settings see it.
class WindowDisplay final : public Display {
  public:
    WindowDisplay(SdlWindow& window, int& frameCap) : window_(window), frameCap_(frameCap) {}
    void setWindowMode(int width, int height, bool fullscreen) override {
        if (fullscreen) {
            window_.setFullscreen(true);
            return;
        }
        if (window_.fullscreen()) window_.setFullscreen(false);
        window_.setWindowSize(width, height);
    }
    void setVsync(bool on) override {
        if (on != window_.vsync()) window_.setVsync(on);
    }
    void setFrameCap(int fps) override { frameCap_ = std::clamp(fps, 1, 60); }

  private:
    SdlWindow& window_;
    int& frameCap_;
};

struct GameWindow::Impl {
    GameWindowOptions options;
    SdlWindow window;
    GlRenderer renderer;
    SdlInput input;
    DevOverlay overlay;
    MeshLibrary meshes;
    TextureLibrary textures;
    FrameBuilder builder;
    RenderFrame frame;
    FrameTimes times;
    std::shared_ptr<SdlAudioDevice> audio;
    // The sound device opens beside the renderer. A machine without one
    // learns that in a few ms, but SDL's ALSA driver then takes up to 100 ms
    // to quit (its hot-plug thread sleeps in 100 ms ticks): the answer comes
    // back at once and the quit finishes on the opening thread.
    struct OpenedAudio {
        std::unique_ptr<SdlAudioDevice> device;
        std::string error;
    };
    std::future<OpenedAudio> audioOpening;
    std::thread audioThread;
    OpenedAudio openedAudio;
    void startAudio() {
        std::promise<OpenedAudio> answer;
        audioOpening = answer.get_future();
        audioThread = std::thread([answer = std::move(answer)]() mutable {
            // Our own hold on the subsystem: a failed open releases only its own.
            const bool held = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
            OpenedAudio r;
            r.device = SdlAudioDevice::open(&r.error);
            answer.set_value(std::move(r));
            if (held) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        });
    }
    void settleAudio() {
        if (audioOpening.valid()) openedAudio = audioOpening.get();
    }
    // Before SDL's other subsystems go down.
    void joinAudio() {
        settleAudio();
        if (audioThread.joinable()) audioThread.join();
    }
    std::shared_ptr<RecordingAudio> silence; // when there is no device
    std::vector<double> frameMs; // with --timings: each frame, swap included
    std::vector<int> frameDrawCalls;
    int reusedSceneFrames = 0;
    int maxDrawCalls = 0; // the most draw calls of one timed frame
    Steady::time_point opened;
    bool screenshotWanted = false;
    bool quit = false;
    std::uint64_t framesDrawn = 0;
    int frameCap = 60;       // frames drawn a second; the game steps 60 regardless
    float drawCredit = 1.0f; // a frame is drawn each time this reaches 1
    bool drewThisStep = true;
    // Replay controls.
    bool playback = false;
    bool paused = false;
    bool fast = false;
    int view = 0;
    float orbitYaw = 200.0f, orbitPitch = 20.0f, orbitDistance = 9.0f;

    void pollEvents(Engine& engine);
    bool playbackKey(int sym);
    void applyView(Engine& engine);
    void takeScreenshot();
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}

GameWindow::~GameWindow() {
    if (impl_) {
        impl_->joinAudio();
        impl_->overlay.shutdown();
        impl_->input.close();
    }
}

bool GameWindow::open(const GameWindowOptions& o, std::string& error) {
    Impl& m = *impl_;
    m.options = o;
    m.opened = Steady::now();
    // Textures and models need no GL: they load while the window, the context
    // and the programs come up. (The future waits for them on every return.)
    std::future<std::string> assets;
    dl::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.hidden = o.hidden;
    wo.onVideoReady = [&] {
        if (!o.assetsDir.empty())
            assets = std::async(std::launch::async, [&m, dir = o.assetsDir] {
                std::string err, problems;
                m.textures.setCache(DiskCache(DiskCache::defaultDirectory()));
                m.textures.setFreePixelsOnUpload(true); // this window's renderer is their only reader
                m.textures.setPixelsOnDemand(true);
                if (!m.textures.loadDirectory(dir + "/textures", &err)) problems += "textures: " + err + "\n";
                if (!m.meshes.loadModels(dir + "/models", &err)) problems += "models: " + err + "\n";
                return problems;
            });
        if (o.onVideoReady) o.onVideoReady();
    };
    if (!m.window.open(wo)) {
        error = m.window.error();
        return false;
    }
    // Without a display SDL quietly falls back to drawing off screen; a player
    // would get a game nobody can see. Only an explicit SDL_VIDEODRIVER may ask for that.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && *asked)) {
        error = "no display";
        m.window.close();
        return false;
    }
    // A player's own controller mappings, before any controller is opened.
    m.input.loadControllerMappings((configDirectory() / "gamecontrollerdb.txt").string());
    m.input.open(m.window.handle());
    // Every other SDL subsystem is up, so the audio one may start on its own
    // thread: this one makes no other SDL init or quit call until it is joined.
    if (o.sound) m.startAudio();
    std::string err;
    if (!m.renderer.init(err)) {
        error = "the renderer cannot start: " + err;
        m.joinAudio();
        m.openedAudio = {};
        m.window.close();
        return false;
    }
    if (assets.valid()) {
        std::string problems = assets.get();
        for (std::size_t at = 0, end; (end = problems.find('\n', at)) != std::string::npos; at = end + 1)
            log().warn("{}", problems.substr(at, end - at));
    }
    m.renderer.setLibraries(&m.meshes, &m.textures);
    m.builder.setLibraries(&m.meshes, &m.textures);
    m.builder.setRenderer(&m.renderer);
    m.renderer.resize(m.window.drawableWidth(), m.window.drawableHeight());
    m.settleAudio();
    if (!m.overlay.init(m.window.handle(), m.window.glContext()))
        log().warn("overlay: Dear ImGui did not start");
    SDL_DisplayMode mode{};
    const int screen = SDL_GetWindowDisplayIndex(m.window.handle());
    const char* screenName = screen >= 0 ? SDL_GetDisplayName(screen) : nullptr;
    if (screen < 0 || SDL_GetCurrentDisplayMode(screen, &mode) != 0) mode = SDL_DisplayMode{};
    log().info("display: {} ({}), {}x{} at {} Hz; window {}x{}{}", screenName ? screenName : "?",
               SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?", mode.w, mode.h, mode.refresh_rate,
               m.window.drawableWidth(), m.window.drawableHeight(), m.window.fullscreen() ? ", full screen" : "");
    log().info("renderer: {}", m.window.rendererInfo());
    return true;
}

void GameWindow::attach(Engine& engine) {
    Impl& m = *impl_;
    // A screenshot run draws as fast as it can and keeps the fixed clock, so
    // its frames are the same as headless ones.
    if (m.options.screenshot.empty() && m.options.timings.empty()) engine.setClock(std::make_unique<RealClock>());
    engine.setScreenSize(m.window.drawableWidth(), m.window.drawableHeight());
    engine.ui().setTextures(&m.textures);
    if (m.options.sound && !m.audio) {
        m.settleAudio();
        if (m.openedAudio.device) {
            m.audio = std::shared_ptr<SdlAudioDevice>(std::move(m.openedAudio.device));
            log().info("audio: {} at {} Hz", m.audio->describe(), m.audio->sampleRate());
        } else {
            log().warn("audio: no sound device ({}); the game runs silent", m.openedAudio.error);
        }
    }
    if (m.audio) {
        engine.setAudio(m.audio); // a replay's next game keeps the device
    } else {
        m.silence = std::make_shared<RecordingAudio>(1000);
        engine.setAudio(m.silence);
    }
    // Sounds synthesise on worker threads while the first scene loads.
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::path(engine.config().assetsDir) / "sounds", ec))
        engine.audioClips();
    engine.services().links = std::make_shared<WindowLinks>(m.window, engine.services().links);
    engine.services().display = std::make_shared<WindowDisplay>(m.window, m.frameCap);
    auto previous = engine.beforeFrame;
    engine.beforeFrame = [this, previous](Engine& e) {
        impl_->pollEvents(e);
        if (previous) previous(e);
    };
}

void GameWindow::Impl::pollEvents(Engine& engine) {
    Input& in = engine.input();
    window.processEvents([&](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            if (e.key.keysym.sym == SDLK_F1) {
                overlay.toggle();
                return;
            }
            if (e.key.keysym.sym == SDLK_F12) {
                screenshotWanted = true;
                return;
            }
        }
        if (overlay.handleEvent(e)) return;
        if (playback && e.type == SDL_KEYDOWN && playbackKey(e.key.keysym.sym)) return;
        input.handle(e, in);
    });
    if (window.quitRequested()) quit = true;
    if (window.consumeResized()) {
        // A replay's game keeps the screen it was recorded on: its touches are in those pixels.
        if (!playback) engine.setScreenSize(window.drawableWidth(), window.drawableHeight());
        renderer.resize(window.drawableWidth(), window.drawableHeight());
    }
}

bool GameWindow::Impl::playbackKey(int sym) {
    switch (sym) {
    case SDLK_SPACE: paused = !paused; return true;
    case SDLK_f: fast = !fast; return true;
    case SDLK_v: view = (view + 1) % 3; return true;
    case SDLK_ESCAPE: quit = true; return true;
    case SDLK_LEFT: orbitYaw -= 10.0f; return true;
    case SDLK_RIGHT: orbitYaw += 10.0f; return true;
    case SDLK_UP: orbitPitch = std::min(80.0f, orbitPitch + 5.0f); return true;
    case SDLK_DOWN: orbitPitch = std::max(-5.0f, orbitPitch - 5.0f); return true;
    case SDLK_PLUS: case SDLK_EQUALS: case SDLK_KP_PLUS: orbitDistance = std::max(3.0f, orbitDistance * 0.8f); return true;
    case SDLK_MINUS: case SDLK_KP_MINUS: orbitDistance = std::min(80.0f, orbitDistance * 1.25f); return true;
    default: return false;
    }
}

void GameWindow::Impl::applyView(Engine& engine) {
    if (view == 0) return;
    GameObject* player = engine.findWithTag("Player");
    if (!player) return;
    const Vec3 target = player->root()->transform().position() + Vec3(0.0f, 1.0f, 0.0f);
    Vec3 eye;
    if (view == 1) {
        const float yaw = glm::radians(orbitYaw), pitch = glm::radians(orbitPitch);
        eye = target + orbitDistance * Vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    } else {
        eye = target + Vec3(0.0f, 40.0f, -8.0f);
    }
    // The window's main camera only: mirrors and other texture views keep theirs.
    for (CameraView& cam : frame.cameras) {
        if (cam.toTexture() || cam.viewport.w < 0.99f || cam.viewport.h < 0.99f) continue;
        cam.position = eye;
        cam.rotation = lookRotation(target - eye);
        break;
    }
}

void GameWindow::Impl::takeScreenshot() {
    std::error_code ec;
    std::filesystem::path dir = options.screenshotDir.empty() ? std::filesystem::path(".")
                                                              : std::filesystem::path(options.screenshotDir);
    std::filesystem::create_directories(dir, ec);
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string path =
        (dir / ("screenshot-" + std::string(stamp) + "-" + std::to_string(framesDrawn) + ".png")).string();
    std::string err;
    if (writeScreenshot(renderer, path, &err))
        log().info("screenshot: {}", path);
    else
        log().warn("screenshot: {}", err);
}

bool GameWindow::step(Engine& engine) {
    Impl& m = *impl_;
    auto t0 = Steady::now();
    if (m.playback && m.paused) {
        m.pollEvents(engine); // keys still reach the controls; the game stands still
    } else {
        for (int i = 0, n = m.playback && m.fast ? 4 : 1; i < n; ++i) engine.frame();
    }
    auto t1 = Steady::now();
    if (m.silence) m.silence->advance(engine.time().unscaledDeltaTime);
    // The frame cap and a minimised window skip drawing, never the game's step.
    // A screenshot run draws every frame, as headless runs step.
    m.drewThisStep = true;
    if (m.options.screenshot.empty()) {
        m.drawCredit = std::min(1.0f, m.drawCredit + float(m.frameCap) / 60.0f);
        m.drewThisStep = m.drawCredit >= 1.0f - 1e-4f && !m.window.minimised();
    }
    if (!m.drewThisStep) return !(m.quit || engine.quitRequested());
    m.drawCredit -= 1.0f;
    m.frame.clear();
    m.builder.build(engine, m.frame);
    if (m.playback) m.applyView(engine);
    if (decorate) decorate(engine, m.frame);
    engine.ui().buildRenderList(m.frame);
    m.renderer.render(m.frame);
    ++m.framesDrawn;
    if (m.screenshotWanted) {
        m.screenshotWanted = false;
        m.takeScreenshot();
    }
    auto t2 = Steady::now();
    m.overlay.draw(engine, m.times);
    m.times.updateMs = ms(t0, t1);
    m.times.renderMs = ms(t1, t2);
    m.times.frameMs = ms(t0, Steady::now());
    m.times.drawCalls = m.renderer.drawCallsLastFrame();
    return !(m.quit || engine.quitRequested());
}

void GameWindow::pushEvent(const SDL_Event& e) {
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
}

namespace {

// Monotonic nanoseconds, comparable across processes: a benchmark that
// starts the game reads the first frame's time against its own clock.
long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000ll + t.tv_nsec;
}

} // namespace

int GameWindow::run(Engine& engine) {
    Impl& m = *impl_;
    const bool shot = !m.options.screenshot.empty();
    const bool timed = !m.options.timings.empty();
    long long firstFrameNs = 0;
    Steady::time_point firstFrameAt{};
    for (;;) {
        auto t0 = Steady::now();
        bool going = step(engine);
        if (timed) {
            m.window.swap();
            glFinish(); // the frame is only drawn once the rasteriser is done with it
            m.frameMs.push_back(ms(t0, Steady::now()));
            m.frameDrawCalls.push_back(m.drewThisStep ? m.renderer.drawCallsLastFrame() : 0);
            m.reusedSceneFrames += m.renderer.lastFrameReusedScene() ? 1 : 0;
            m.maxDrawCalls = std::max(m.maxDrawCalls, int(m.renderer.drawCallsLastFrame()));
            if (m.framesDrawn == 1) {
                firstFrameNs = monotonicNs();
                firstFrameAt = Steady::now();
            }
            if (m.framesDrawn < std::uint64_t(std::max(1, m.options.frames)) && going) continue;
            rusage use{};
            getrusage(RUSAGE_SELF, &use);
            std::ofstream out(m.options.timings);
            out << "{\"firstFrameNs\": " << firstFrameNs << ", \"openToFirstFrameMs\": " << ms(m.opened, firstFrameAt)
                << ", \"maxRssKiB\": " << use.ru_maxrss << ", \"reusedSceneFrames\": " << m.reusedSceneFrames
                << ", \"maxDrawCalls\": " << m.maxDrawCalls
                << ", \"frameMs\": [";
            for (std::size_t i = 0; i < m.frameMs.size(); ++i) out << (i ? ", " : "") << m.frameMs[i];
            out << "], \"drawCalls\": [";
            for (std::size_t i = 0; i < m.frameDrawCalls.size(); ++i) out << (i ? ", " : "") << m.frameDrawCalls[i];
            out << "]}\n";
            if (!out) {
                log().error("timings: cannot write {}", m.options.timings);
                return 1;
            }
            return 0;
        }
        if (shot && m.framesDrawn >= std::uint64_t(std::max(1, m.options.frames))) {
            // Read back before the swap: the back buffer holds this frame.
            std::string err;
            if (!writeScreenshot(m.renderer, m.options.screenshot, &err)) {
                log().error("screenshot: {}", err);
                return 2;
            }
            return 0;
        }
        if (m.drewThisStep) m.window.swap();
        if (!going) return 0;
        // A screenshot run renders as fast as it can.
        if (!shot) m.window.pace();
    }
}

void GameWindow::setPlayback(bool on) {
    impl_->playback = on;
}
bool GameWindow::playbackPaused() const {
    return impl_->paused;
}
bool GameWindow::playbackFast() const {
    return impl_->fast;
}
int GameWindow::playbackView() const {
    return impl_->view;
}

GlRenderer& GameWindow::renderer() {
    return impl_->renderer;
}
DevOverlay& GameWindow::overlay() {
    return impl_->overlay;
}
const RenderFrame& GameWindow::lastFrame() const {
    return impl_->frame;
}
MeshLibrary& GameWindow::meshes() {
    return impl_->meshes;
}
TextureLibrary& GameWindow::textures() {
    return impl_->textures;
}
int GameWindow::width() const {
    return impl_->window.drawableWidth();
}
int GameWindow::height() const {
    return impl_->window.drawableHeight();
}
bool GameWindow::soundDevice() const {
    return impl_->audio != nullptr;
}

} // namespace dl
