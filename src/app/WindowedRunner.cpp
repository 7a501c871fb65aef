#include "app/WindowedRunner.h"

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "app/Autopilot.h"
#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "app/ReplayRunner.h"
#include "engine/runtime/InputRecorder.h"
#include "replay/RaceRecorder.h"
#include "app/SimScript.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/SharedState.h"
#include "platform/desktop/DataDirectory.h"
#include "platform/sdl/GameWindow.h"
#include "profile/GameSettings.h"

namespace dl {

namespace {

// A recording in the window, on the screen size it was recorded at.
int runWindowedReplay(const WindowedRunOptions& opt) {
    std::string error;
    RaceRecording peek;
    if (!RaceRecording::readFile(opt.run.replay, peek, error)) {
        std::cerr << "dustline: cannot play the replay " << error << "\n";
        return 2;
    }
    int width = 1280, height = 720;
    if (peek.engine.contains("screen") && peek.engine["screen"].is_array() && peek.engine["screen"].size() == 2) {
        width = std::clamp(peek.engine["screen"][0].get<int>(), 160, 7680);
        height = std::clamp(peek.engine["screen"][1].get<int>(), 120, 4320);
    }
    GameWindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.screenshot = opt.screenshot;
    wo.frames = opt.frames;
    wo.assetsDir = opt.run.assetsDir.empty() ? defaultAssetsDir() : opt.run.assetsDir;
    wo.screenshotDir = dataDirectory(opt.run.profileDir).string();
    GameWindow window;
    if (!window.open(wo, error)) {
        std::cerr << "dustline: cannot open a window (" << error
                  << "); play it with --headless --replay FILE --report -, or under xvfb-run -a\n";
        return 2;
    }
    GameSetup setup;
    setup.headless = false;
    setup.assetsDir = wo.assetsDir;
    setup.screenWidth = window.width();
    setup.screenHeight = window.height();
    ReplaySession session;
    if (!openReplay(opt.run.replay, setup, session, error, [&window](Engine& e) { window.attach(e); })) {
        std::cerr << "dustline: " << error << "\n";
        return 2;
    }
    Engine& engine = *session.engine;
    window.setPlayback(true);
    engine.setNotice("REPLAY level " + std::to_string(session.recording.level()) +
                     "   Space pause   F fast forward   V view   arrows turn   Esc close");
    bool told = false;
    auto previous = engine.afterFrame;
    engine.afterFrame = [&session, &told, previous](Engine& e) {
        if (previous) previous(e);
        if (session.ended && !told) {
            told = true;
            const std::string v = session.verdict();
            if (session.matched()) log().info("{}", v);
            else log().error("{}", v);
            e.setNotice("REPLAY ended: " + std::string(session.matched() ? "the same race as recorded, " : "NOT the recorded race: ") +
                        session.replayed.describe() + "   Esc close");
        }
    };
    int code = window.run(engine);
    if (code == 0 && session.ended && !session.matched()) code = 2;
    return code;
}

} // namespace

int runWindowed(const WindowedRunOptions& opt) {
    if (!opt.run.replay.empty()) return runWindowedReplay(opt);
    SimScript script;
    std::string error;
    const bool hasScript = !opt.run.script.empty();
    if (hasScript && !SimScript::load(opt.run.script, script, error)) {
        std::cerr << "dustline: " << error << "\n";
        return 2;
    }

    GameSetup setup;
    setup.headless = false;
    setup.seed = opt.run.seed;
    setup.profileDir = opt.run.profileDir;
    setup.recordPath = opt.run.record;
    setup.allowUnwritableProfile = true;
    // The profile first, for the window's stored size and mode.
    setup.prefs = openProfile(setup, error, &setup.profileNotice);
    if (!setup.prefs) {
        std::cerr << "dustline: " << error << "\n";
        return 2;
    }
    GameSettings settings = GameSettings::read(*setup.prefs);
    if (opt.sizeGiven) {
        settings.windowWidth = opt.width;
        settings.windowHeight = opt.height;
    }
    if (opt.fullscreenGiven) settings.fullScreen = opt.fullscreen;

    // The window comes next: without a display nothing else is worth starting,
    // and it must outlive the game, whose services point into it.
    GameWindowOptions wo;
    wo.width = settings.windowWidth;
    wo.height = settings.windowHeight;
    wo.fullscreen = settings.fullScreen;
    wo.screenshot = opt.screenshot;
    wo.frames = opt.frames;
    wo.timings = opt.timings;
    wo.assetsDir = opt.run.assetsDir.empty() ? defaultAssetsDir() : opt.run.assetsDir;
    wo.screenshotDir = dataDirectory(opt.run.profileDir).string();
    // A scene named on the command line is read and parsed while the window opens.
    if (const std::string first = !opt.run.scene.empty() ? opt.run.scene : opt.run.level ? "desert" : "";
        SceneLoader::validAssetName(first))
        wo.onVideoReady = [path = wo.assetsDir + "/scenes/" + first + ".json", assets = wo.assetsDir] {
            SceneLoader::prefetch(path, assets);
        };
    GameWindow window;
    if (!window.open(wo, error)) {
        std::cerr << "dustline: cannot open a window (" << error
                  << "); run with --headless, or under a virtual display with xvfb-run -a\n";
        return 2;
    }

    setup.assetsDir = wo.assetsDir;
    setup.screenWidth = window.width();
    setup.screenHeight = window.height();
    auto engine = createGame(setup, error);
    if (!engine) {
        std::cerr << "dustline: " << error << "\n";
        return 2;
    }
    if (hasScript) {
        script.writeProfile(*engine);
        applyStoredSettings(*engine); // the script's settings and controls hold from the start
    }
    // The race autopilot rides a windowed race too (screenshots of a race in progress).
    Autopilot autopilot;
    const bool pilot = opt.run.autopilot;
    if (hasScript || pilot)
        engine->beforeFrame = [&script, &autopilot, hasScript, pilot](Engine& e) {
            if (hasScript) script.runFrame(e);
            if (pilot) autopilot.frame(e);
        };
    window.attach(*engine);
    // Vsync and the frame cap from the profile; size and mode as opened.
    applySettings(*engine, settings);

    std::string scene = opt.run.scene;
    if (scene.empty() && opt.run.level) {
        prepareRace(*engine, *opt.run.level, opt.run.bike);
        scene = "desert";
    } else if (scene.empty()) {
        // The game as a player meets it: the first scene of the build order, the consent screen.
        engine->shared().write("bikeSelection", "bikeCount", opt.run.bike);
        scene = engine->scenes().sceneNameAt(0);
        if (scene.empty() || !std::filesystem::exists(engine->scenes().scenePath(scene))) scene = "showroom";
    }
    if (auto err = engine->scenes().loadSceneNow(scene); !err.empty()) {
        std::cerr << "dustline: " << err << "\n";
        return 2;
    }

    // The scene's parsed files are gone now; hand their pages back before the
    // renderer's first frame grows the process.
    malloc_trim(0);
    int code = window.run(*engine);
    // Closing the window in a race keeps its recording as it stood.
    if (auto* recorder = dynamic_cast<RaceRecorder*>(engine->services().recordings.get())) recorder->finish("Quit");
    if (!engine->prefs().flush()) log().error("profile: the last changes could not be saved");
    if (hasScript && !script.failures().empty()) {
        std::cerr << "dustline: " << script.failures().size() << " expectation(s) failed\n";
        if (code == 0) code = 1;
    }
    return code;
}

} // namespace dl
