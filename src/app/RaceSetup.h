#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace dl {

class Engine;

// Starts the race as the front end would have left it: the chosen level in
// the profile and the chosen bike in the shared state.
void prepareRace(Engine& engine, int level, int bike);

// Follows a race for the run's end and its report. Reads the race state by
// name so that runs of scenes without a race simply never end by result.
class RaceWatch {
public:
    explicit RaceWatch(Engine& engine) : engine_(engine) {}
    // "LevelComplete" or "GameOver" once the race manager sets it, else "".
    std::string result() const;
    nlohmann::json report() const;

private:
    Engine& engine_;
};

} // namespace dl
