#include <algorithm>
#include "app/WindowedRunner.h"

#include <filesystem>
#include <iostream>

#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "app/SimScript.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "platform/desktop/DataDirectory.h"
#include "platform/sdl/GameWindow.h"

namespace dl {

int runWindowed(const WindowedRunOptions& opt) {
    SimScript script;
    std::string error;
    const bool hasScript = !opt.run.script.empty();
    if (hasScript && !SimScript::load(opt.run.script, script, error)) {
        std::cerr << "dustline: " << error << "\n";
        return 2;
    }

    // The window comes first: without a display nothing else is worth starting,
    // and it must outlive the game, whose services point into it.
    GameWindowOptions wo;
    wo.width = opt.width;
    wo.height = opt.height;
    wo.fullscreen = opt.fullscreen;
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

    GameSetup setup;
    setup.headless = false;
    setup.seed = opt.run.seed;
    setup.profileDir = opt.run.profileDir;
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
        engine->beforeFrame = [&script](Engine& e) { script.runFrame(e); };
    }
    window.attach(*engine);

    std::string scene = opt.run.scene;
    if (scene.empty()) {
        // The race at the asked level, else where the player left off.
        int level = opt.run.level.value_or(std::clamp(engine->prefs().getInt("levels"), 1, 16));
        if (std::filesystem::exists(engine->scenes().scenePath("desert"))) {
            prepareRace(*engine, level, opt.run.bike);
            scene = "desert";
        } else {
            scene = "showroom";
        }
    }
    if (auto err = engine->scenes().loadSceneNow(scene); !err.empty()) {
        std::cerr << "dustline: " << err << "\n";
        return 2;
    }

    int code = window.run(*engine);
    if (!engine->prefs().flush()) log().error("profile: the last changes could not be saved");
    if (hasScript && !script.failures().empty()) {
        std::cerr << "dustline: " << script.failures().size() << " expectation(s) failed\n";
        if (code == 0) code = 1;
    }
    return code;
}

} // namespace dl
