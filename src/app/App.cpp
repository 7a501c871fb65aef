/*
 * Turns the command line into run options and hands them to one of four ends: the profile command,
 * the icon writer, the headless runner or the windowed runner. CLI11 checks ranges and word lists;
 * the seed, the time limit, the window size and the clashes between options are checked by hand
 * afterwards. The profile and icon commands return before the log is rotated and opened, so only
 * real runs reach that step. Usage errors go to stderr and return 2.
 */
#include "app/App.h"

#include "DustlineVersion.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <ctime>
#include <iostream>

#include "app/GameFactory.h"
#include "app/HeadlessRunner.h"
#include "app/ProfileCommand.h"
#include "app/WindowedRunner.h"
#include "engine/core/Log.h"
#include "platform/desktop/DataDirectory.h"
#include "platform/gl/AppIcon.h"

namespace dl {

const char* versionText() {
    // The version macros must expand to string literals: the pieces are joined at compile time, so
    // the returned pointer stays valid for the whole program.
    return "dustline " DUSTLINE_VERSION " (commit " DUSTLINE_COMMIT ")";
}

namespace {

// The first lines of a run in dustline.log; the window adds the display,
// renderer and audio lines when it opens them.
void logRunHeader(bool headless, const std::string& assets) {
    std::time_t now = std::time(nullptr);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S %Z", std::localtime(&now));
    log().info("==== {} started {} ====", versionText(), stamp);
    log().info("assets: {}", assets);
    if (headless) log().info("display: none, renderer: none, audio: none (headless run)");
}

} // namespace

bool parseSeed(const std::string& text, std::uint64_t& out) {
    // Digits only: from_chars alone would take "-1" as a wrapped huge seed elsewhere.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // Too many digits end here: 18446744073709551616 passes the digit test, but from_chars reports
    // it out of range and leaves out unchanged.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseSeconds(const std::string& text, double& out) {
    // from_chars also reads "inf" and "nan", hence the isfinite test, and it stops at the first
    // character it cannot use, so "30s" fails on the end pointer. A refused number such as "-5"
    // has already been written to out, so callers must look at the result first.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out) && out > 0.0 && out <= 1e9;
}

int runApp(int argc, char** argv) {
    CLI::App app{"Dustline: motorbike combat racing down a desert highway"};
    app.set_version_flag("--version", std::string(versionText()));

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
    // Kept as text, like --max-seconds below, so that parseSeed decides what counts as a number
    // instead of CLI11's own conversion.
    std::string seedText;
    app.add_option("--seed", seedText, "Random seed 0..18446744073709551615; the same seed gives the same race");
    app.add_flag("--autopilot", run.autopilot, "Let the autopilot ride");
    app.add_option("--script", run.script, "Sim script to play (see docs/sim-scripts.md)")->check(CLI::ExistingFile);
    std::string maxSecondsText;
    app.add_option("--max-seconds", maxSecondsText,
                   "End the run after this many unscaled seconds (game or wall clock, whichever is first)");
    app.add_option("--profile-dir", profileDir, "Folder of the player profile");
    app.add_option("--report", run.report, "Write the run's JSON report to FILE, or - for stdout");
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error, critical or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
    app.add_option("--assets", run.assetsDir, "Folder of the game's assets");
    app.add_option("--record", run.record, "Also write the run's race recording to FILE (see docs/replays.md)");
    auto* replayOpt = app.add_option("--replay", run.replay, "Play a recorded race (a .dlreplay file) instead of a new one")
                          ->check(CLI::ExistingFile);
    app.add_option("--screenshot", screenshot, "Render --frames frames and write the last one as a PNG");
    app.add_option("--frames", frames, "Frames to render before a screenshot")->check(CLI::Range(1, 100000));
    app.add_option("--timings", timings, "Render --frames frames, write start-up and frame times to FILE (JSON)");
    // The option pointers are kept because window and fullscreen have defaults: only count() tells
    // a given value from an untouched one.
    auto* windowOpt = app.add_option("--window", window, "Window size WxH (this run; the settings keep their own)");
    auto* fullscreenOpt = app.add_flag("--fullscreen", fullscreen, "Start in full screen (this run)");

    std::string iconFile;
    int iconSize = 256;
    app.add_option("--write-icon", iconFile, "Write the game's icon as a PNG and quit (used by make install)");
    app.add_option("--icon-size", iconSize, "Pixels a side of --write-icon")->check(CLI::Range(16, 1024));

    auto* profile = app.add_subcommand("profile", "Inspect or reset the player profile");
    std::string verb;
    profile->add_option("action", verb, "dump or reset")->required()->check(CLI::IsMember({"dump", "reset"}));
    // Registered on the subcommand as well, into the same variable, so the folder may stand before
    // or after the word "profile".
    profile->add_option("--profile-dir", profileDir, "Folder of the player profile");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help and --version too, with exit code 0; app.exit prints their text
        // and returns that code.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::cerr << "dustline: " << escapeForLog(e.what()) << "\n";
        return 2;
    }
    // Holds one message at a time: a later check overwrites an earlier one, so a bad --seed given
    // together with --replay is reported as the --replay clash.
    std::string bad;
    if (!seedText.empty() && !parseSeed(seedText, run.seed))
        bad = "--seed wants a whole number from 0 to 18446744073709551615, not \"" + escapeForLog(seedText) + "\"";
    if (!maxSecondsText.empty()) {
        double v = 0.0;
        if (!parseSeconds(maxSecondsText, v))
            bad = "--max-seconds wants a number of seconds above 0 and at most 1e9, not \"" +
                  escapeForLog(maxSecondsText) + "\"";
        // A refused value is stored here too, but the return on a non-empty bad comes before run
        // is used.
        run.maxSeconds = v;
    }
    // --bike and --max-seconds are not in this list and may accompany a replay.
    if (replayOpt->count() > 0 && (!run.script.empty() || run.autopilot || !run.scene.empty() || run.level ||
                                    !run.record.empty() || !seedText.empty()))
        bad = "--replay plays the recorded race as it was: it takes no --script, --autopilot, --scene, --level, "
              "--seed or --record";
    if (!bad.empty()) {
        std::cerr << "dustline: " << bad << "\n";
        return 2;
    }
    std::optional<std::string> dir;
    // An empty folder counts as not given and leaves dir without a value.
    if (!profileDir.empty()) dir = profileDir;
    run.profileDir = dir;
    run.bike = bike == "cruiser" ? 2 : 1;

    if (profile->parsed()) return runProfileCommand(verb, dir, std::cout, std::cerr);
    if (!iconFile.empty()) {
        std::string err;
        if (writeAppIcon(iconFile, iconSize, &err)) return 0;
        std::cerr << "dustline: " << err << "\n";
        return 2;
    }
    // Tested before anything is rendered, against the same data folder the log uses below, so a
    // screenshot cannot overwrite the player's profile.
    if (!screenshot.empty() && isProfileFile(dataDirectory(dir), screenshot)) {
        std::cerr << "dustline: --screenshot " << screenshot << " is the profile's own file; choose another path\n";
        return 2;
    }

    auto dataDir = dataDirectory(dir);
    const std::string logFile = (dataDir / "dustline.log").string();
    // Rotation has to come before setupLog is given the file, and the header after it, so that the
    // header opens this run's log.
    rotateLog(logFile);
    setupLog(logLevel, logFile);
    logRunHeader(headless, run.assetsDir.empty() ? defaultAssetsDir() : run.assetsDir);

    if (headless) {
        // Both options work on rendered frames, which a headless run does not produce.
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
    // These flags let the windowed runner tell a size or mode asked for on this run from the
    // defaults filled in above.
    w.sizeGiven = windowOpt->count() > 0;
    w.fullscreenGiven = fullscreenOpt->count() > 0;
    // Both numbers must be read: "1280" yields one and is refused, as is "100x720" for being
    // narrower than 160. Without --window the default text goes through the same parse, so width
    // and height are set either way.
    if (std::sscanf(window.c_str(), "%dx%d", &w.width, &w.height) != 2 || w.width < 160 || w.height < 120) {
        std::cerr << "dustline: --window wants WIDTHxHEIGHT, for example 1280x720\n";
        return 2;
    }
    return runWindowed(w);
}

} // namespace dl
