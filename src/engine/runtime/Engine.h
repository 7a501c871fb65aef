#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace dl {

class Engine;

// Watches (or, for a replay, replaces) what a frame starts from: called at the
// very start of each frame, and once the frame's input is read and turned
// into actions, before the UI sees it. `realDt` is what the clock returned.
class FrameTap {
public:
    virtual ~FrameTap() = default;
    virtual void frameStarting(Engine& engine) = 0;
    virtual void inputReady(Engine& engine, double realDt) = 0;
};

// One running game: its objects, clock, scheduler and services. Several may
// live side by side in one process (tests do this); nothing here is global.
// It owns the subsystems and runs the frame; the objects and the scheduler
// are the World's, so that engine code below this class can reach them.
class Engine : public World {
public:
    Engine(EngineConfig config, std::unique_ptr<Clock> clock);
    ~Engine() override;

    void setPreferences(std::shared_ptr<Preferences> p);
    // The sound library follows the device: a silent one needs no samples.
    void setAudio(std::shared_ptr<AudioBackend> a) {
        audio_ = a.get();
        owned_.audio = std::move(a);
        owned_.audioClips.reset();
    }
    const AudioLibrary* audioClips() override;
    void setPhysics(std::unique_ptr<PhysicsWorld> p);

    // Runs one frame: fixed steps, update, timed calls and routines,
    // late update, rendering and GUI, then deferred destruction.
    void frame();

    // Hooks the platform fills: input at the start of a frame, drawing at its end.
    // afterFrame belongs to the game factory (it keeps the audio device's time).
    std::function<void(Engine&)> beforeFrame;
    std::function<void(Engine&)> renderFrame;
    std::function<void(Engine&)> afterFrame;

    // At most this many fixed steps run in one frame (about 0.33 s of game
    // at the 0.004 s slow-motion step).
    static constexpr int kMaxFixedStepsPerFrame = 100;
    // A wall-clock time after which a frame stops catching up on fixed
    // steps, so a run's time limit also holds inside one long frame.
    void setFrameDeadline(std::optional<std::chrono::steady_clock::time_point> t) { frameDeadline_ = t; }

    // A line the player must see (the profile cannot be saved, say), drawn
    // over every scene until cleared. A failing profile flush is shown the
    // same way without being set here.
    void setNotice(std::string text) { notice_ = std::move(text); }
    const std::string& notice() const { return notice_; }

    // At most one; the caller keeps it alive while set.
    void setFrameTap(FrameTap* tap) { tap_ = tap; }
    FrameTap* frameTap() const { return tap_; }
    // Scaled time not yet spent on fixed steps; part of what a replay restores.
    double fixedAccumulator() const { return accumulator_; }
    void setFixedAccumulator(double a) { accumulator_ = a; }

private:
    void runFixedStep();
    void drawNotice();

    // In the order they are freed in reverse.
    struct Owned {
        Input input;
        std::unique_ptr<SharedState> shared;
        std::unique_ptr<SceneManager> scenes;
        std::shared_ptr<Preferences> prefs;
        // Before audio, so it is freed after: voices point into its clips.
        std::shared_ptr<const AudioLibrary> audioClips;
        std::shared_ptr<AudioBackend> audio;
        std::unique_ptr<PhysicsWorld> physics;
        std::unique_ptr<Services> services;
        std::unique_ptr<UiSystem> ui;
        ~Owned();
    } owned_;
    double accumulator_ = 0.0;
    FrameTap* tap_ = nullptr;
    std::optional<std::chrono::steady_clock::time_point> frameDeadline_;
    std::string notice_;
    std::string shownProblem_;
    std::string noticeText_;
};

} // namespace dl
