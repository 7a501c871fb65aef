#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace dl {

class Engine;
class Preferences;

struct GameSetup {
    bool headless = true;
    std::string assetsDir;                 // empty: $DUSTLINE_ASSETS, else the source tree's assets/
    std::uint64_t seed = 1;
    std::optional<std::string> profileDir; // --profile-dir
    bool memoryProfile = false;            // tests of logic that does not care about storage
    std::shared_ptr<Preferences> prefs;    // an already opened profile (the window reads its settings first)
    bool allowUnwritableProfile = false;   // windows: play on with a notice on screen
    std::string profileNotice;             // what opening `prefs` had to tell the player
    int screenWidth = 1280;
    int screenHeight = 720;
};

std::string defaultAssetsDir();

class Engine;
// The addresses and identifiers that are not in the profile (store, social and
// more-games pages, package id): string entries of assets/settings.json.
void loadSettings(Engine& engine, const std::string& path);
// Settings naming a page shipped with the game ("pages/help.html") become the
// file address of that page under `assetsDir`, so a link opens our own page
// wherever the game is installed. Web and mail addresses stay as they are.
void resolvePageSettings(Engine& engine, const std::string& assetsDir);

// A game with every service a headless run has: fixed clock, profile store,
// physics, recording audio. Windowed runs add their device services on top.
// Null with `error` set when the profile cannot be opened, or cannot be
// written and `allowUnwritableProfile` is not set.
std::unique_ptr<Engine> createGame(const GameSetup& setup, std::string& error);

// The profile createGame would open for `setup`, by the same rules; `notice`
// gets the on-screen line of a profile that cannot be written.
std::shared_ptr<Preferences> openProfile(const GameSetup& setup, std::string& error, std::string* notice = nullptr);

} // namespace dl
