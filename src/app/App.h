#pragma once

namespace dl {

// The dustline executable: parses the command line and runs the game
// windowed, headless, as a screenshot or as a profile command.
int runApp(int argc, char** argv);

} // namespace dl
