#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/runtime/InputRecorder.h"
#include "engine/services/Services.h"
#include "replay/RaceRecording.h"

namespace dl {

class Engine;

// Records every race of a game: from the moment the race scene loads until the
// race has its result (or the scene is left, or the run ends), then writes the
// recording once, safely, into the replay folder of the data directory: the
// last ten races ("race-*.dlreplay", oldest removed first) and the best
// finished run of each level ("best-level-N.dlreplay", the ghost's source).
// Also the game's bug-report service: "save replay" copies the recording and
// the log into a folder of its own.
class RaceRecorder final : public Recordings {
public:
    struct Options {
        std::string version;           // the game's version text, refused by replays of another
        std::filesystem::path dataDir; // replays/ and reports/ go here; the log is read from here
        bool keepInStore = true;       // the last ten and the best runs
        std::string recordPath;        // --record: also written here
    };
    static constexpr int kKeptRaces = 10;
    static constexpr const char* kRaceScene = "desert";

    RaceRecorder(Engine& engine, Options options);
    ~RaceRecorder() override;
    // Hooks the scene loads and the end of every frame. Once, before the first scene.
    void attach();

    // Ends the current race's recording with `result` ("Timeout", "ScriptEnd"...)
    // and writes it; nothing when no race is being recorded.
    void finish(const std::string& result);
    bool recording() const { return input_.recording(); }
    // The last finished recording (empty game header before the first).
    const RaceRecording& last() const { return last_; }
    // Where the last recording went, and why it did not ("" when it did).
    const std::filesystem::path& lastPath() const { return lastPath_; }
    const std::string& lastError() const { return lastError_; }
    // Recordings that could not be written to the --record file.
    int recordFailures() const { return recordFailures_; }

    bool saveForReport(std::string& message) override;

    std::filesystem::path replayDir() const { return options_.dataDir / "replays"; }
    std::filesystem::path bestPath(int level) const;

private:
    void sceneLoaded(const std::string& name);
    void afterFrame();
    void begin();
    void spawnGhost();
    RaceRecording build(const RaceOutcome& outcome) const;
    void store(const RaceRecording& r);

    Engine& engine_;
    Options options_;
    InputRecorder input_;
    Json startGame_;
    bool ghostPending_ = false; // a revival reloaded the race: bring the ghost back
    std::vector<float> ghost_; // t, x, y, z, qx, qy, qz, qw every kGhostStep seconds of race time
    double raceStart_ = 0.0;
    double nextSample_ = 0.0;
    RaceRecording last_;
    std::filesystem::path lastPath_;
    std::string lastError_;
    bool attached_ = false;
    int recordFailures_ = 0;
};

} // namespace dl
