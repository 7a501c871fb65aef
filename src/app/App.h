#pragma once

namespace dl {

// The dustline executable: parses the command line and runs the game
// windowed, headless, as a screenshot or as a profile command.
int runApp(int argc, char** argv);

// "dustline 0.1.0 (commit 1a2b3c4d5e6f)".
const char* versionText();

} // namespace dl
