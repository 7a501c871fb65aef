#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

class Engine;

// Plays the front end as a player would, by tapping buttons on screen:
// accepts the privacy agreement, waits out the splash, presses Play in the
// menu, steps through the garage, picks the newest open level from the list,
// leaves the race by its end screen, and is done once it is back on the list.
// The race itself is the race autopilot's.
class FrontAutopilot {
public:
    // Before each frame (Engine::beforeFrame).
    void frame(Engine& engine);
    bool finished() const { return finished_; }
    // The race's result ("LevelComplete" or "GameOver") once one was seen.
    const std::string& raceResult() const { return raceResult_; }
    int levelChosen() const { return level_; }

private:
    bool tap(Engine& engine, const char* name);
    void releaseTouch(Engine& engine);
    void garage(Engine& engine);

    static constexpr int kTouchId = 11;
    int touchFrames_ = 0;
    Vec2 touchAt_{0.0f};
    int wait_ = 0;
    bool raced_ = false;
    bool finished_ = false;
    int level_ = 0;
    std::string raceResult_;
};

} // namespace dl
