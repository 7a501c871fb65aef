#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace dl {

struct RunOptions {
    std::string scene;                 // empty: the race scene "desert"
    std::optional<int> level;          // --level; headless races default to 1
    int bike = 1;                      // 1 heavy bike, 2 cruiser
    std::uint64_t seed = 1;
    bool autopilot = false;
    std::string script;
    std::optional<double> maxSeconds;  // unscaled seconds
    std::optional<std::string> profileDir;
    std::string report;                // file, "-" for stdout, empty for none
    std::string assetsDir;
    std::string record; // --record FILE: the run's race recording is written here too
    std::string replay; // --replay FILE: plays a recording instead of a race of the options
};

// Runs a game without a window on the fixed 60 Hz clock. Returns the exit
// code: 0 finished, 1 a failed expectation, 2 an error (bad input, a report
// that could not be written, a profile that could not be saved; message on
// stderr and in the log).
int runHeadless(const RunOptions& options);

// Writes a whole file and checks every step, so a full disk is an error and
// not a short file.
bool writeOutputFile(const std::string& path, const std::string& text, std::string& error);
// True when `path` names one of the files of the profile in `dir`.
bool isProfileFile(const std::filesystem::path& dir, const std::string& path);

} // namespace dl
