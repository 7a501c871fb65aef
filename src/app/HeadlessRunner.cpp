/*
 * Runs one game without a window until something ends it, then turns the outcome into a JSON
 * report and an exit code. The output paths are checked first, then an engine comes from
 * createGame or openReplay, with the script and autopilots hooked in ahead of its frames. The loop
 * steps frames until a time limit, a quit, or the end of the replay, script or race gives a result
 * string. The report is built from that same engine afterwards, so the engine has to outlive the
 * loop, and the profile is flushed before the report is written.
 */
#include "app/HeadlessRunner.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/FrontAutopilot.h"
#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "app/ReplayRunner.h"
#include "replay/RaceRecorder.h"
#include "app/SimScript.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "profile/GameSettings.h"
#include "engine/core/SharedState.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "platform/desktop/DataDirectory.h"
#include "platform/sqlite/SqlitePreferences.h"

namespace dl {

using nlohmann::json;

namespace {

// Gives every error exit the same code 2, which leaves 1 for failed script expectations.
int refuse(const std::string& message) {
    log().error("{}", message);
    return 2;
}

} // namespace

bool writeOutputFile(const std::string& path, const std::string& text, std::string& error) {
    // Opening with trunc empties an existing file at once, so a caller has to rule out the
    // profile's own files beforehand.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot open " + path + " for writing: " + std::strerror(errno);
        return false;
    }
    // The stream keeps its error state through later calls, so a single test after the close
    // covers all three steps.
    out.write(text.data(), std::streamsize(text.size()));
    out.flush();
    out.close();
    // A full disk fails at the write, the flush or the close; any of them leaves a short file.
    if (!out) {
        // A stream can fail without setting errno; EIO then stands in, so the message does not end
        // in a text for "no error".
        error = "cannot write " + path + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}

// Compares first by resolved path, then by file identity. weakly_canonical follows links and
// removes dot parts even where the last part does not exist yet, so a path to a profile file still
// to be created is matched too.
bool isProfileFile(const std::filesystem::path& dir, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::path(path), ec);
    // A path that cannot be resolved gives false, the same answer as an unrelated file.
    if (ec) return false;
    const fs::path db = SqlitePreferences::databasePath(dir);
    // SQLite keeps the -wal and -shm files beside the database in write-ahead mode. Committed
    // changes may still be only in the first, so overwriting it can lose progress.
    for (const fs::path& own : {db, fs::path(db.string() + "-wal"), fs::path(db.string() + "-shm"),
                                SqlitePreferences::backupPath(dir), SqlitePreferences::lockPath(dir)}) {
        if (fs::weakly_canonical(own, ec) == target && !ec) return true;
        // A second name for the same file (a hard link) is the same file.
        if (fs::exists(own, ec) && fs::exists(target, ec) && fs::equivalent(own, target, ec) && !ec) return true;
    }
    return false;
}

int runHeadless(const RunOptions& opt) {
    // The script and the report path are checked before an engine exists, so bad input there ends
    // the run before the profile is opened.
    SimScript script;
    bool hasScript = !opt.script.empty();
    std::string error;
    if (hasScript && !SimScript::load(opt.script, script, error)) return refuse(error);
    const auto profileDir = dataDirectory(opt.profileDir);
    if (!opt.report.empty() && opt.report != "-" && isProfileFile(profileDir, opt.report))
        return refuse("--report " + opt.report + " is the profile's own file; choose another path");
    GameSetup setup;
    setup.headless = true;
    setup.seed = opt.seed;
    setup.profileDir = opt.profileDir;
    setup.assetsDir = opt.assetsDir;
    setup.recordPath = opt.record;
    if (!opt.record.empty() && isProfileFile(profileDir, opt.record))
        return refuse("--record " + opt.record + " is the profile's own file; choose another path");
    const bool replaying = !opt.replay.empty();
    ReplaySession replay;
    std::unique_ptr<Engine> engine;
    // Both branches leave the engine in the same local variable, so the rest of the function need
    // not ask where it came from.
    if (replaying) {
        if (!openReplay(opt.replay, setup, replay, error)) return refuse(error);
        engine = std::move(replay.engine);
    } else {
        engine = createGame(setup, error);
    }
    if (!engine) return refuse(error);
    // The session's hooks point at its members; the engine goes back to it at the end.
    struct GiveBack {
        ReplaySession& s;
        std::unique_ptr<Engine>& e;
        bool on;
        // Locals are destroyed in reverse order, so this runs before engine and replay go, on
        // early returns as well. The session's destructor then finds its engine again and can stop
        // the playback while that engine still exists.
        ~GiveBack() {
            if (on) s.engine = std::move(e);
        }
    } giveBack{replay, engine, replaying};
    if (hasScript) {
        // The stored settings were applied while the engine was being set up, before these entries
        // existed, so they have to be applied once more.
        script.writeProfile(*engine);
        applyStoredSettings(*engine); // the script's settings and controls hold from the start
    }

    // Neither a scene nor a level: the game as a player meets it, from the consent screen.
    const bool frontEnd = !replaying && opt.scene.empty() && !opt.level;
    // A named scene is loaded as it is. A level without a scene means "desert" prepared by
    // prepareRace, and neither of the two means the scene at index 0.
    std::string scene = opt.scene.empty() ? "desert" : opt.scene;
    if (frontEnd) scene = engine->scenes().sceneNameAt(0);
    else if (opt.scene.empty() && !replaying) prepareRace(*engine, opt.level.value_or(1), opt.bike);
    // Only the bike is set for the front end; the level stays what the profile holds.
    if (frontEnd) engine->shared().write("bikeSelection", "bikeCount", opt.bike);
    // Errors were logged by the scene manager. A replay has loaded its race already.
    if (!replaying)
        if (auto err = engine->scenes().loadSceneNow(scene); !err.empty()) return 2;
    Autopilot autopilot;
    FrontAutopilot front;
    const bool frontPilot = opt.autopilot && frontEnd;
    // The hook refers to locals of this function, so no frame may run after it returns.
    if (hasScript || opt.autopilot)
        engine->beforeFrame = [&script, &autopilot, &front, hasScript, frontPilot, &opt](Engine& e) {
            if (hasScript) script.runFrame(e);
            if (frontPilot) front.frame(e);
            if (opt.autopilot) autopilot.frame(e);
        };
    // Starts with the loaded scene so that back() is valid in the loop. Only a change of name adds
    // an entry: desert, menu, desert gives three, while reloading desert gives none.
    std::vector<std::string> scenesPassed{engine->scenes().activeSceneName()};

    // Without a script or a race result to wait for, a run stops after ten minutes of game.
    double maxSeconds = opt.maxSeconds.value_or(hasScript || replaying || (opt.scene.empty() && !frontEnd) ? 1e12 : 600.0);
    // The front pilot ends the run itself, so the ten-minute default is lifted; 1e12 seconds
    // amounts to no limit.
    if (frontPilot && !opt.maxSeconds) maxSeconds = 1e12;
    std::string result;
    auto wallStart = std::chrono::steady_clock::now();
    // A given limit holds on the wall clock too, inside a frame as well, so a
    // scene that makes frames slow cannot outlast it.
    std::optional<std::chrono::steady_clock::time_point> wallLimit;
    // With a limit of 30, the run stops at 30 unscaled game seconds or 30 real seconds, whichever
    // comes first. The default of 600 counts game time only.
    if (opt.maxSeconds)
        wallLimit = wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(*opt.maxSeconds));
    engine->setFrameDeadline(wallLimit);
    RaceWatch watch(*engine);
    for (;;) {
        // Added frame steps can land a hair below the limit, and the tolerance keeps that from
        // costing one more frame. Testing before the frame means that a limit of 0 runs none.
        if (engine->time().unscaledTime + 1e-9 >= maxSeconds ||
            (wallLimit && std::chrono::steady_clock::now() >= *wallLimit)) {
            result = "Timeout";
            break;
        }
        engine->frame();
        // Comes before the end tests, so a hit or revival in the last frame is still counted.
        watch.observe();
        if (const std::string& now = engine->scenes().activeSceneName(); now != scenesPassed.back())
            scenesPassed.push_back(now);
        if (engine->quitRequested()) {
            result = "Quit";
            break;
        }
        // The first branch that applies decides alone. A scripted run therefore plays on past
        // LevelComplete or GameOver until the script has finished.
        if (replaying) {
            if (replay.ended) {
                result = replay.replayed.result;
                break;
            }
        } else if (hasScript) {
            if (script.finished()) {
                result = watch.result();
                // The script can end in mid-race or in a scene without a race, where the watch has
                // no result to give.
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
    // A race the run stopped in the middle of is recorded as it stood.
    int recordFailures = 0;
    // The cast gives null when there is no recorder, and the whole step is skipped.
    if (auto* recorder = dynamic_cast<RaceRecorder*>(engine->services().recordings.get())) {
        recorder->finish(result);
        recordFailures = recorder->recordFailures();
        // Warns only if there is neither a file nor an error, and the exit code is not changed by
        // it.
        if (!opt.record.empty() && recorder->lastPath().empty() && recorder->lastError().empty() && recordFailures == 0)
            log().warn("--record {}: the run had no race to record", opt.record);
    }

    json report = watch.report();
    report["level"] = replaying ? replay.recording.level()
                      : frontEnd ? engine->prefs().getInt("levels")
                                 : opt.level.value_or(1);
    report["scenes"] = scenesPassed;
    const int bikeKind = replaying ? replay.recording.bike() : opt.bike;
    // Any kind other than 2 is reported as heavy.
    report["bike"] = bikeKind == 2 ? "cruiser" : "heavy";
    report["seed"] = replaying ? replay.recording.game.value("seed", std::uint64_t(1)) : opt.seed;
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
    // A report must never show progress the profile did not keep.
    const bool saved = engine->prefs().flush();
    const int flushFailures = engine->prefs().flushFailures();
    report["profileSaved"] = saved;
    report["profileFlushFailures"] = flushFailures;

    if (replaying)
        report["replay"] = {{"file", opt.replay},
                            {"matched", replay.matched()},
                            {"recorded", replay.recorded.toJson()},
                            {"frames", replay.playback->frames()}};

    // Later failures set this code without returning, so one run logs all of them and the report
    // is still attempted.
    int code = 0;
    if (!opt.report.empty()) {
        std::string text = dumpJson(report, 2) + "\n";
        if (opt.report == "-") {
            std::cout << text;
            // Buffered text may fail only when it is flushed, so the stream is tested after this.
            std::cout.flush();
            if (!std::cout) code = refuse("cannot write the report to standard output");
        } else if (!writeOutputFile(opt.report, text, error)) {
            code = refuse("the report was not written: " + error);
        }
    }
    // An earlier failed flush counts even if the last one succeeded: saved with 2 failures still
    // exits with 2.
    if (!saved || flushFailures > 0) {
        log().error("{} profile flush(es) failed during the run; {}", flushFailures,
                    saved ? "the last one saved everything" : "the last changes were not saved");
        code = 2;
    }
    if (replaying && !replay.matched()) code = refuse(replay.verdict());
    if (recordFailures > 0) code = refuse("--record " + opt.record + ": the recording could not be written");
    // Errors return before the expectations are looked at, so 2 wins over 1.
    if (code != 0) return code;
    if (replaying) log().info("{}", replay.verdict());
    if (!script.failures().empty()) {
        log().error("{} expectation(s) failed", script.failures().size());
        return 1;
    }
    return 0;
}

} // namespace dl
