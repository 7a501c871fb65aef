#include "app/HeadlessRunner.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "app/SimScript.h"
#include "engine/core/Preferences.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"

namespace dl {

using nlohmann::json;

int runHeadless(const RunOptions& opt) {
    SimScript script;
    bool hasScript = !opt.script.empty();
    std::string error;
    if (hasScript && !SimScript::load(opt.script, script, error)) {
        std::cerr << "dustline: " << error << "\n";
        return 2;
    }
    GameSetup setup;
    setup.headless = true;
    setup.seed = opt.seed;
    setup.profileDir = opt.profileDir;
    setup.assetsDir = opt.assetsDir;
    auto engine = createGame(setup, error);
    if (!engine) {
        std::cerr << "dustline: " << error << "\n";
        return 2;
    }
    if (hasScript) script.writeProfile(*engine);

    std::string scene = opt.scene.empty() ? "desert" : opt.scene;
    if (opt.scene.empty()) prepareRace(*engine, opt.level.value_or(1), opt.bike);
    if (auto err = engine->scenes().loadSceneNow(scene); !err.empty()) {
        std::cerr << "dustline: " << err << "\n";
        return 2;
    }
    Autopilot autopilot;
    if (hasScript || opt.autopilot)
        engine->beforeFrame = [&script, &autopilot, hasScript, &opt](Engine& e) {
            if (hasScript) script.runFrame(e);
            if (opt.autopilot) autopilot.frame(e);
        };

    // Without a script or a race result to wait for, a run stops after ten minutes of game.
    double maxSeconds = opt.maxSeconds.value_or(hasScript || opt.scene.empty() ? 1e12 : 600.0);
    std::string result;
    auto wallStart = std::chrono::steady_clock::now();
    RaceWatch watch(*engine);
    for (;;) {
        if (engine->time().unscaledTime + 1e-9 >= maxSeconds) {
            result = "Timeout";
            break;
        }
        engine->frame();
        watch.observe();
        if (engine->quitRequested()) {
            result = "Quit";
            break;
        }
        if (hasScript) {
            if (script.finished()) {
                result = watch.result();
                if (result.empty()) result = "ScriptEnd";
                break;
            }
        } else if (std::string r = watch.result(); !r.empty()) {
            result = r;
            break;
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    json report = watch.report();
    report["level"] = opt.level.value_or(1);
    report["bike"] = opt.bike == 2 ? "cruiser" : "heavy";
    report["seed"] = opt.seed;
    report["scene"] = engine->scenes().activeSceneName();
    report["result"] = result;
    report["gameSeconds"] = engine->time().time;
    report["unscaledSeconds"] = engine->time().unscaledTime;
    report["frames"] = engine->time().frameCount;
    report["wallSeconds"] = wall;
    report["dumps"] = script.dumps();
    report["failures"] = script.failures();
    if (opt.autopilot)
        report["autopilot"] = {{"steerFrames", autopilot.stats().steerFrames},
                               {"strikes", autopilot.stats().strikes},
                               {"helmetsUsed", autopilot.stats().helmetsUsed},
                               {"rampFlights", autopilot.stats().rampFlights},
                               {"swings", autopilot.stats().swings},
                               {"shots", autopilot.stats().shots},
                               {"pickups", autopilot.stats().pickups},
                               {"shields", autopilot.stats().shields},
                               {"dodges", autopilot.stats().dodges}};
    engine->prefs().flush();

    if (!opt.report.empty()) {
        std::string text = report.dump(2);
        if (opt.report == "-") {
            std::cout << text << "\n";
        } else {
            std::ofstream out(opt.report);
            if (!out) {
                std::cerr << "dustline: cannot write the report to " << opt.report << "\n";
                return 2;
            }
            out << text << "\n";
        }
    }
    if (!script.failures().empty()) {
        std::cerr << "dustline: " << script.failures().size() << " expectation(s) failed\n";
        return 1;
    }
    return 0;
}

} // namespace dl
