#pragma once
#include <cstdint>
#include <string>

namespace dl {

// The dustline executable: parses the command line and runs the game
// windowed, headless, as a screenshot or as a profile command.
int runApp(int argc, char** argv);

// Command-line numbers, refused rather than wrapped or read as "no limit".
bool parseSeed(const std::string& text, std::uint64_t& out);
bool parseSeconds(const std::string& text, double& out);

} // namespace dl
