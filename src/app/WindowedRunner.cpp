#include "app/WindowedRunner.h"

#include <iostream>

namespace dl {

int runWindowed(const WindowOptions&) {
    std::cerr << "dustline: the windowed runtime is not part of this build yet; run with --headless\n";
    return 2;
}

} // namespace dl
