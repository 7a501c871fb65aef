#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace dl {

class Engine;
class Preferences;
class SharedState;

// Where a race stands at one frame: what a replay must reproduce.
struct RaceOutcome {
    std::string result; // "LevelComplete", "GameOver", or how the recording ended ("Unfinished", "Timeout", "Left")
    int score = 0;      // the level score (distance reward + race score)
    double distance = 0.0;
    bool operator==(const RaceOutcome&) const = default;
    Json toJson() const { return Json{{"result", result}, {"score", score}, {"distance", distance}}; }
    std::string describe() const;
};

// The race's own result, or `otherwise` while the race has none.
RaceOutcome raceOutcome(Engine& engine, const std::string& otherwise);

// One race as a file: the game's header (version, content, level, bike, seed,
// the profile and shared state it started from, how it ended, the ghost's
// track), the engine's start state and the input frames.
struct RaceRecording {
    Json game = Json::object();
    Json engine = Json::object();
    std::vector<std::uint8_t> frames;

    std::vector<std::uint8_t> encode() const;
    static bool decode(const std::vector<std::uint8_t>& file, RaceRecording& out, std::string& error);
    static bool readFile(const std::filesystem::path& path, RaceRecording& out, std::string& error);
    bool writeFile(const std::filesystem::path& path, std::string& error) const;

    int level() const { return game.value("level", 0); }
    int bike() const { return game.value("bike", 1); }
    RaceOutcome outcome() const;
    std::uint32_t frameCount() const { return engine.value("frames", 0u); }
};

// The whole profile as JSON ([{key, kind, value}]) and back.
Json snapshotProfile(const Preferences& prefs);
bool restoreProfile(const Json& entries, Preferences& prefs, std::string& error);
// Every shared-state field; restoring names the first field that does not take its value.
bool restoreShared(const Json& dump, SharedState& shared, std::string& error);

// A hash of everything under the assets folder that shapes a race (scenes,
// prefabs, models, clips, sound recipes, settings; not textures), computed once
// a folder and process.
std::string contentFingerprint(const std::string& assetsDir);

// Whether this game plays the recording as it was recorded: same version and
// the same content. False with the reason, for the player to read.
bool checkRecording(const RaceRecording& r, const std::string& version, const std::string& fingerprint,
                    std::string& why);

} // namespace dl
