#pragma once
#include <cstdint>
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
};

// Runs a game without a window on the fixed 60 Hz clock. Returns the exit
// code: 0 finished, 1 a failed expectation, 2 bad input (message on stderr).
int runHeadless(const RunOptions& options);

} // namespace dl
