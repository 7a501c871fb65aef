#pragma once
#include <string>

#include "app/HeadlessRunner.h"

namespace dl {

struct WindowedRunOptions {
    RunOptions run;
    std::string screenshot; // write the last of `frames` frames here and quit
    int frames = 60;
    std::string timings; // start-up and frame timings as JSON, after `frames` frames
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Given on the command line: they hold for this run over the stored settings.
    bool sizeGiven = false;
    bool fullscreenGiven = false;
};

// Runs the game in a window with sound; 0 on a clean quit.
int runWindowed(const WindowedRunOptions& options);

} // namespace dl
