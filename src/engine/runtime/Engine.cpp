#include "engine/runtime/Engine.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/core/SharedState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiSystem.h"

namespace dl {

Engine::Engine(EngineConfig config, std::unique_ptr<Clock> clock) : World(*this, std::move(config), std::move(clock)) {
    owned_.shared = std::make_unique<SharedState>();
    owned_.services = std::make_unique<Services>();
    input_ = &owned_.input;
    shared_ = owned_.shared.get();
    services_ = owned_.services.get();
    owned_.scenes = std::make_unique<SceneManager>(*this);
    scenes_ = owned_.scenes.get();
    owned_.ui = std::make_unique<UiSystem>(*this);
    ui_ = owned_.ui.get();
}

Engine::~Engine() {
    tap_ = nullptr; // a recorder among the services lets go of nothing once the engine is going
    tearDown();
    physics_ = nullptr;
    owned_.physics.reset();
}

Engine::Owned::~Owned() = default;

void Engine::setPreferences(std::shared_ptr<Preferences> p) {
    prefs_ = p.get();
    owned_.prefs = std::move(p);
}

void Engine::setPhysics(std::unique_ptr<PhysicsWorld> p) {
    physics_ = p.get();
    owned_.physics = std::move(p);
}

namespace {

// What the sound folder holds: its recipes' names, sizes and times, so a
// recipe changed while the process runs (a test, an editor) loads afresh.
std::string soundFolderState(const std::filesystem::path& dir) {
    std::vector<std::string> entries;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        std::error_code fe;
        const auto size = it->file_size(fe);
        const auto when = it->last_write_time(fe).time_since_epoch().count();
        entries.push_back(it->path().filename().string() + "|" + std::to_string(size) + "|" + std::to_string(when));
    }
    std::sort(entries.begin(), entries.end());
    std::string state;
    for (const auto& e : entries) state += e + "\n";
    return state;
}

} // namespace

const AudioLibrary* Engine::audioClips() {
    if (!owned_.audioClips) {
        // A device that plays nothing needs only the recipes; one that plays
        // gets its samples from worker threads while the game goes on loading.
        const bool audible = audio_ && audio_->needsSamples();
        const auto mode = audible ? AudioLibrary::Samples::Background : AudioLibrary::Samples::Never;
        // Every game of the process shares one loading of a folder (tests
        // build many games). Safe to share: once loaded, a library only ever
        // changes by its workers filling samples behind each clip's ready
        // flag, and games see it const. Libraries are never dropped, so a
        // voice's clip outlives any game that started it.
        static std::mutex cacheLock;
        static std::map<std::tuple<std::string, int, std::string>, std::shared_ptr<const AudioLibrary>> cache;
        std::error_code ec;
        auto dir = std::filesystem::path(config_.assetsDir) / "sounds";
        if (auto canonical = std::filesystem::weakly_canonical(dir, ec); !ec) dir = canonical;
        std::string state = soundFolderState(dir);
        std::lock_guard<std::mutex> hold(cacheLock);
        auto& shared = cache[{dir.string(), int(mode), std::move(state)}];
        if (!shared) {
            auto made = std::make_shared<AudioLibrary>();
            auto report = made->loadDirectory(dir, mode, DiskCache(audible ? DiskCache::defaultDirectory() : ""));
            for (const auto& e : report.errors) log().error("sounds: {}", e);
            shared = std::move(made);
        }
        owned_.audioClips = shared;
    }
    return owned_.audioClips.get();
}

void Engine::runFixedStep() {
    float fdt = time_.fixedDeltaTime;
    float savedDelta = time_.deltaTime;
    time_.inFixedStep = true;
    time_.deltaTime = fdt;
    time_.fixedTime += fdt;
    runStarts();
    mergePending();
    forEachLive(Component::kHookFixedUpdate, [](Component* c) { c->fixedUpdate(); });
    mergePending();
    if (physics_) {
        physics_->step(fdt);
        physics_->dispatchContacts();
    }
    mergePending();
    time_.deltaTime = savedDelta;
    time_.inFixedStep = false;
}

void Engine::drawNotice() {
    static const std::string none;
    const std::string& problem = prefs_ ? prefs_->saveProblem() : none;
    if (notice_.empty() && problem.empty()) return;
    // Rebuilt only when the problem changes, so a lasting one costs no allocation a frame.
    if (problem != shownProblem_) {
        shownProblem_ = problem;
        noticeText_.clear();
    }
    // A set notice already says why nothing is saved; failing flushes add nothing to it.
    if (noticeText_.empty())
        noticeText_ = !notice_.empty() ? notice_
                                       : "Progress could not be saved (" + problem + "); trying again at the next save";
    // Below the top row of the race screen, shadowed so it reads over sky and road.
    const float w = float(screenWidth()), h = float(screenHeight());
    const Rect at{w * 0.05f, h * 0.2f, w * 0.9f, 60.0f};
    guiLabel(*this, Rect{at.x + 2.0f, at.y + 2.0f, at.w, at.h}, noticeText_, 22.0f, Color(0.0f, 0.0f, 0.0f, 0.85f));
    guiLabel(*this, at, noticeText_, 22.0f, Color(1.0f, 0.85f, 0.3f, 1.0f));
}

void Engine::frame() {
    inFrame_ = true;
    if (tap_) tap_->frameStarting(*this);
    double real = clock_->beginFrame();
    time_.realtimeSinceStartup = clock_->now();
    // Sums in double so that 60 frames of a 60 Hz clock are exactly one second.
    double unscaled = std::min<double>(real, time_.maximumDeltaTime);
    double scaled = std::min<double>(unscaled * double(time_.timeScale), time_.maximumDeltaTime);
    time_.unscaledDeltaTime = float(unscaled);
    time_.deltaTime = float(scaled);
    time_.unscaledTime += unscaled;
    time_.time += scaled;

    input_->beginFrame();
    if (beforeFrame) beforeFrame(*this);
    input_->updateActions();
    if (tap_) tap_->inputReady(*this, real);
    ui_->processInput();

    if (time_.timeScale > 0.0f && time_.fixedDeltaTime > 0.0f) {
        accumulator_ += scaled;
        // The catch-up cap: a tiny fixed step must slow the game down, never
        // stall a frame for minutes. Time the cap leaves over is dropped.
        int guard = std::min(clampToInt(time_.maximumDeltaTime / time_.fixedDeltaTime) + 2, kMaxFixedStepsPerFrame);
        while (accumulator_ + 1e-7 >= time_.fixedDeltaTime && guard-- > 0) {
            runFixedStep();
            accumulator_ -= time_.fixedDeltaTime;
            if (accumulator_ < 0.0) accumulator_ = 0.0;
            if (frameDeadline_ && std::chrono::steady_clock::now() >= *frameDeadline_) break;
        }
        if (accumulator_ >= time_.fixedDeltaTime) accumulator_ = 0.0;
    }

    runStarts();
    mergePending();
    forEachLive(Component::kHookUpdate, [](Component* c) { c->update(); });
    mergePending();
    runInvokes();
    runRoutines();
    mergePending();
    forEachLive(Component::kHookLateUpdate, [](Component* c) { c->lateUpdate(); });
    mergePending();
    if (renderFrame) renderFrame(*this);
    ui_->beginGui();
    forEachLive(Component::kHookGui, [](Component* c) { c->onGUI(); });
    drawNotice();
    if (afterFrame) afterFrame(*this);

    runDelayedDestroys();
    processDestroyQueue();
    mergePending();
    inFrame_ = false;
    scenes_->endOfFrame();
    ++time_.frameCount;
}

} // namespace dl
