#include "app/WindowedRunner.h"

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "app/Autopilot.h"
#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "app/SimScript.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/SharedState.h"
#include "platform/desktop/DataDirectory.h"
#include "platform/sdl/GameWindow.h"
#include "profile/GameSettings.h"

namespace dl {

int runWindowed(const WindowedRunOptions& opt) {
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
    if (!engine->prefs().flush()) log().error("profile: the last changes could not be saved");
    if (hasScript && !script.failures().empty()) {
        std::cerr << "dustline: " << script.failures().size() << " expectation(s) failed\n";
        if (code == 0) code = 1;
    }
    return code;
}

} // namespace dl
