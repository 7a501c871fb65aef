#include "app/HeadlessRunner.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/FrontAutopilot.h"
#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "app/SimScript.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/SharedState.h"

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

    // Neither a scene nor a level: the game as a player meets it, from the consent screen.
    const bool frontEnd = opt.scene.empty() && !opt.level;
    std::string scene = opt.scene.empty() ? "desert" : opt.scene;
    if (frontEnd) scene = engine->scenes().sceneNameAt(0);
    else if (opt.scene.empty()) prepareRace(*engine, opt.level.value_or(1), opt.bike);
    if (frontEnd) engine->shared().write("bikeSelection", "bikeCount", opt.bike);
    if (auto err = engine->scenes().loadSceneNow(scene); !err.empty()) {
        std::cerr << "dustline: " << err << "\n";
        return 2;
    }
    Autopilot autopilot;
    FrontAutopilot front;
    const bool frontPilot = opt.autopilot && frontEnd;
    if (hasScript || opt.autopilot)
        engine->beforeFrame = [&script, &autopilot, &front, hasScript, frontPilot, &opt](Engine& e) {
            if (hasScript) script.runFrame(e);
            if (frontPilot) front.frame(e);
            if (opt.autopilot) autopilot.frame(e);
        };
    std::vector<std::string> scenesPassed{engine->scenes().activeSceneName()};

    // Without a script or a race result to wait for, a run stops after ten minutes of game.
    double maxSeconds = opt.maxSeconds.value_or(hasScript || (opt.scene.empty() && !frontEnd) ? 1e12 : 600.0);
    if (frontPilot && !opt.maxSeconds) maxSeconds = 1e12;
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
        if (const std::string& now = engine->scenes().activeSceneName(); now != scenesPassed.back())
            scenesPassed.push_back(now);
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
        } else if (frontPilot) {
            if (front.finished()) {
                result = front.raceResult();
                break;
            }
        } else if (frontEnd) {
            // Without the autopilot nothing ends the front end but a quit or the clock.
        } else if (std::string r = watch.result(); !r.empty()) {
            result = r;
            break;
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    json report = watch.report();
    report["level"] = frontEnd ? engine->prefs().getInt("levels") : opt.level.value_or(1);
    report["scenes"] = scenesPassed;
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
    if (!engine->prefs().flush()) std::cerr << "dustline: the profile could not be saved\n";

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
