#pragma once
#include <memory>
#include <string>

#include "app/GameFactory.h"
#include "replay/RaceRecording.h"

namespace dl {

class Engine;
class InputPlayback;

// A game set up to play one recording: a fresh profile in memory holding the
// recorded entries (the player's own profile is never touched), the recorded
// shared state, generator, time and screen, and the race scene loaded. Runs
// the engine's frames as usual; after the last recorded frame `ended` is set
// and `replayed` holds where the race stood, to compare with `recorded`.
struct ReplaySession {
    RaceRecording recording;
    RaceOutcome recorded;
    RaceOutcome replayed;
    bool ended = false;
    std::unique_ptr<InputPlayback> playback;
    std::unique_ptr<Engine> engine;
    ~ReplaySession();

    bool matched() const { return ended && replayed == recorded; }
    // One line for the player: the same race, or how it differs.
    std::string verdict() const;
};

// Reads and checks FILE, then builds the game of `setup` (windows pass their
// screen and services) ready to play it. False with a message that says
// plainly why it will not play (damaged, another version, other content).
// `beforeScene` runs once the game exists and before the race loads (a window attaches there).
bool openReplay(const std::string& path, GameSetup setup, ReplaySession& out, std::string& error,
                const std::function<void(Engine&)>& beforeScene = {});

} // namespace dl
