#pragma once
#include <cstdint>
#include <string>

namespace dl {

// The dustline executable: parses the command line and runs the game
// windowed, headless, as a screenshot or as a profile command.
int runApp(int argc, char** argv);

// "dustline 0.1.0 (commit 1a2b3c4d5e6f)".
const char* versionText();

// Command-line numbers, refused rather than wrapped or read as "no limit".
bool parseSeed(const std::string& text, std::uint64_t& out);
bool parseSeconds(const std::string& text, double& out);

} // namespace dl
