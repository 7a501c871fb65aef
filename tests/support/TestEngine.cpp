/*
 * Builds headless games on an in-memory profile, steps them frame by frame, and gives tests a
 * scratch folder that lives as long as its TempDir.
 */
#include "support/TestEngine.h"

#include <fstream>
#include <random>

#include "app/GameFactory.h"
#include "engine/core/MemoryPreferences.h"

namespace dl::test {

std::unique_ptr<Engine> makeEngine(const std::string& assetsDir) {
    GameSetup setup;
    setup.memoryProfile = true;
    setup.assetsDir = assetsDir;
    std::string err;
    auto e = createGame(setup, err);
    return e;
}

void frames(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.frame();
}

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("dustline-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure instead of throwing, which would end the
    // program from inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& text) const {
    auto p = path_ / relative;
    // Lets a test name nested files such as pages/sub/inner.html without making the folders first.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

} // namespace dl::test
