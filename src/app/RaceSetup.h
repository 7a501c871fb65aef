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
    // Once after every frame: counts what the race fields do not keep (hits
    // across revivals, revivals in place across reloads).
    void observe();
    nlohmann::json report() const;

    int hitsTaken() const { return hits_; }
    int revivals() const { return revivals_; }
    // Traffic cars hit by the player's weapons and the armed jeep if shot down, in the current scene.
    int carsDestroyed() const;

private:
    Engine& engine_;
    int lastCounter_ = 0;
    int hits_ = 0;
    int revivals_ = 0;
    bool inRevival_ = false;
    std::uint64_t load_ = 0;
};

} // namespace dl
