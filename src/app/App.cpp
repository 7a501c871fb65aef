#include "app/App.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/HeadlessRunner.h"
#include "app/ProfileCommand.h"
#include "app/WindowedRunner.h"
#include "engine/core/Log.h"
#include "platform/desktop/DataDirectory.h"

namespace dl {

int runApp(int argc, char** argv) {
    CLI::App app{"Dustline: motorbike combat racing down a desert highway"};
    app.set_version_flag("--version", "dustline 0.1");

    bool headless = false;
    RunOptions run;
    std::string bike = "heavy";
    std::string profileDir;
    std::string logLevel = "warn";
    std::string screenshot;
    int frames = 60;
    std::string timings;
    std::string window = "1280x720";
    bool fullscreen = false;

    app.add_flag("--headless", headless, "Run without a window on a fixed 60 Hz clock");
    app.add_option("--scene", run.scene, "Scene to start (default: the race at --level)");
    app.add_option("--level", run.level, "Level 1..16 for the race")->check(CLI::Range(1, 16));
    app.add_option("--bike", bike, "heavy or cruiser")->check(CLI::IsMember({"heavy", "cruiser"}));
    app.add_option("--seed", run.seed, "Random seed; the same seed gives the same race");
    app.add_flag("--autopilot", run.autopilot, "Let the autopilot ride");
    app.add_option("--script", run.script, "Sim script to play (see docs/sim-scripts.md)")->check(CLI::ExistingFile);
    app.add_option("--max-seconds", run.maxSeconds, "End the run after this many unscaled seconds")
        ->check(CLI::PositiveNumber);
    app.add_option("--profile-dir", profileDir, "Folder of the player profile");
    app.add_option("--report", run.report, "Write the run's JSON report to FILE, or - for stdout");
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error, critical or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
    app.add_option("--assets", run.assetsDir, "Folder of the game's assets");
    app.add_option("--screenshot", screenshot, "Render --frames frames and write the last one as a PNG");
    app.add_option("--frames", frames, "Frames to render before a screenshot")->check(CLI::Range(1, 100000));
    app.add_option("--timings", timings, "Render --frames frames, write start-up and frame times to FILE (JSON)");
    app.add_option("--window", window, "Window size WxH");
    app.add_flag("--fullscreen", fullscreen, "Start in full screen");

    auto* profile = app.add_subcommand("profile", "Inspect or reset the player profile");
    std::string verb;
    profile->add_option("action", verb, "dump or reset")->required()->check(CLI::IsMember({"dump", "reset"}));
    profile->add_option("--profile-dir", profileDir, "Folder of the player profile");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);
        std::cerr << "dustline: " << e.what() << "\n";
        return 2;
    }
    std::optional<std::string> dir;
    if (!profileDir.empty()) dir = profileDir;
    run.profileDir = dir;
    run.bike = bike == "cruiser" ? 2 : 1;

    if (profile->parsed()) return runProfileCommand(verb, dir, std::cout, std::cerr);

    auto dataDir = dataDirectory(dir);
    setupLog(logLevel, (dataDir / "dustline.log").string());

    if (headless) {
        if (!screenshot.empty() || !timings.empty()) {
            std::cerr << "dustline: --screenshot and --timings need a window; run it without --headless (under xvfb-run -a on a server)\n";
            return 2;
        }
        return runHeadless(run);
    }
    WindowedRunOptions w;
    w.run = run;
    w.screenshot = screenshot;
    w.frames = frames;
    w.timings = timings;
    w.fullscreen = fullscreen;
    if (std::sscanf(window.c_str(), "%dx%d", &w.width, &w.height) != 2 || w.width < 160 || w.height < 120) {
        std::cerr << "dustline: --window wants WIDTHxHEIGHT, for example 1280x720\n";
        return 2;
    }
    return runWindowed(w);
}

} // namespace dl
