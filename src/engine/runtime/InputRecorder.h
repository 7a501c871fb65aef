#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/input/InputTape.h"
#include "engine/runtime/Address.h"
#include "engine/runtime/Engine.h"

namespace dl {

// Records what an engine's frames start from, from a chosen moment on: the
// random generator and screen size at start(), the clock and time state at
// the next frame's start, then every frame's clock step and input after the
// bindings. Knows nothing of the game: whoever starts it adds its own header.
//
//   recorder.start(engine);  // e.g. as a scene loads, before its objects wake
//   ...frames...
//   recorder.stop();
//   Json header = recorder.startState(engine); // plus the caller's own fields
class InputRecorder final : public FrameTap {
public:
    // A race of twenty minutes fits the default without growing.
    explicit InputRecorder(std::size_t reserveBytes = std::size_t(1) << 20) { tape_.reserve(reserveBytes); }
    ~InputRecorder() override;

    // Begins a new recording (the last one is dropped) and hooks the engine.
    void start(Engine& engine);
    // Ends it; what was recorded stays readable until the next start.
    void stop();
    bool recording() const { return engine_ != nullptr; }
    std::uint32_t frames() const { return tape_.frames(); }
    const std::vector<std::uint8_t>& frameBytes() const { return tape_.bytes(); }
    // The engine's part of a recording's header: {"engine": {...}}.
    Json startState() const;
    // An operation call or a write through an address that is not input (a
    // sim script's "call" and "set"), kept with the frame it came before.
    void recordAction(bool call, const std::string& address, const Json* value);

    void frameStarting(Engine& engine) override;
    void inputReady(Engine& engine, double realDt) override;

private:
    Engine* engine_ = nullptr;
    InputTapeWriter tape_;
    bool timeTaken_ = false;
    Json start_;
    Json events_ = Json::array();
    std::vector<std::string> actions_, holds_;
};

// Plays a recording back into an engine: the same random state, screen size,
// time state, clock steps and input, so the same game code makes the same
// frames. The engine runs its frames as usual; after the last recorded one
// finished() is true and further frames see no input.
class InputPlayback final : public FrameTap {
public:
    ~InputPlayback() override;
    // Checks the engine part of a header and the frames' count. False with the
    // reason when this engine cannot play it (an action it does not have).
    bool load(Engine& engine, const Json& header, std::vector<std::uint8_t> frames, std::string& error);
    // At the moment the recording started (the same scene load): restores the
    // generator and screen size, and hooks the engine.
    void begin(Engine& engine);
    void stop();

    // Every recorded frame has been played.
    bool finished() const { return finished_ || reader_.atEnd(); }
    std::uint32_t framesPlayed() const { return reader_.framesRead(); }
    std::uint32_t frames() const { return reader_.frames(); }
    // A frame that could not be read (the file was damaged after its checks).
    const std::string& error() const { return reader_.error(); }

    void frameStarting(Engine& engine) override;
    void inputReady(Engine& engine, double realDt) override;

    // The clock a playback installs: it returns the recorded steps.
    double clockStep() const { return current_.dt; }
    double clockNow() const { return current_.now; }

private:
    struct Event {
        std::uint32_t frame = 0;
        bool call = true;
        Address address;
        Json value;
        bool hasValue = false;
    };
    Engine* engine_ = nullptr;
    Json start_;
    std::vector<Event> events_;
    std::size_t nextEvent_ = 0;
    std::vector<std::uint8_t> bytes_;
    InputTapeReader reader_;
    TapeFrame current_;
    std::vector<int> holdMap_, actionMap_;
    std::vector<std::string> holdNames_;
    bool timeRestored_ = false;
    bool finished_ = false;
};

} // namespace dl
