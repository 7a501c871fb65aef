#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace dl {

class Engine;

struct GameSetup {
    bool headless = true;
    std::string assetsDir;                 // empty: $DUSTLINE_ASSETS, else the source tree's assets/
    std::uint64_t seed = 1;
    std::optional<std::string> profileDir; // --profile-dir
    bool memoryProfile = false;            // tests of logic that does not care about storage
    bool allowUnwritableProfile = false;   // windows: play on with a notice on screen
    int screenWidth = 1280;
    int screenHeight = 720;
};

std::string defaultAssetsDir();

// A game with every service a headless run has: fixed clock, profile store,
// physics, recording audio. Windowed runs add their device services on top.
// Null with `error` set when the profile cannot be opened, or cannot be
// written and `allowUnwritableProfile` is not set.
std::unique_ptr<Engine> createGame(const GameSetup& setup, std::string& error);

} // namespace dl
