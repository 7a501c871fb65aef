/*
 * Records what an engine's frames start from and plays it back into an engine. A recording has two
 * halves: a JSON header with the starting state, control names and script events, and a byte tape
 * with one clock step and input state per frame. The recorder fills both as a frame tap. The
 * playback checks them in load(), restores the start in begin(), then feeds one taped frame at a
 * time through its own clock and the engine's input. Events carry the number of the taped frame
 * they precede, so both sides have to count frames alike.
 */
#include "engine/runtime/InputRecorder.h"

#include "engine/core/Time.h"

namespace dl {

namespace {

// restoreTime() reads these same keys with at(), so a key renamed or dropped on one side makes
// load() refuse the recording.
Json timeJson(const Time& t, double accumulator) {
    return Json{{"timeScale", t.timeScale},
                {"fixedDeltaTime", t.fixedDeltaTime},
                {"maximumDeltaTime", t.maximumDeltaTime},
                {"deltaTime", t.deltaTime},
                {"unscaledDeltaTime", t.unscaledDeltaTime},
                {"time", t.time},
                {"fixedTime", t.fixedTime},
                {"unscaledTime", t.unscaledTime},
                {"realtimeSinceStartup", t.realtimeSinceStartup},
                {"frameCount", t.frameCount},
                {"accumulator", accumulator}};
}

// Fields are assigned one after another, so a missing key or a value of the wrong type returns
// false with the earlier fields already overwritten. load() therefore tries it on a scratch Time,
// and begin() and frameStarting() can ignore the result.
bool restoreTime(const Json& j, Time& t, double& accumulator) {
    if (!j.is_object()) return false;
    try {
        t.timeScale = j.at("timeScale").get<float>();
        t.fixedDeltaTime = j.at("fixedDeltaTime").get<float>();
        t.maximumDeltaTime = j.at("maximumDeltaTime").get<float>();
        t.deltaTime = j.at("deltaTime").get<float>();
        t.unscaledDeltaTime = j.at("unscaledDeltaTime").get<float>();
        t.time = j.at("time").get<double>();
        t.fixedTime = j.at("fixedTime").get<double>();
        t.unscaledTime = j.at("unscaledTime").get<double>();
        t.realtimeSinceStartup = j.at("realtimeSinceStartup").get<double>();
        t.frameCount = j.at("frameCount").get<std::uint64_t>();
        accumulator = j.at("accumulator").get<double>();
    } catch (const Json::exception&) {
        return false;
    }
    return true;
}

// Returns the recorded steps, one a frame, as the playback decodes them.
class PlaybackClock final : public Clock {
public:
    // Holds a reference, not a copy: the playback must outlive this clock in the engine. The step
    // handed out is that of current_, so frameStarting() has to have read the frame before
    // beginFrame() is called.
    explicit PlaybackClock(const InputPlayback& p) : p_(p) {}
    double beginFrame() override { return p_.clockStep(); }
    double now() const override { return p_.clockNow(); }

private:
    const InputPlayback& p_;
};

} // namespace

// Unhooks the tap so the engine is not left with a pointer to a dead recorder. While recording,
// stop() reads the engine's input, so the engine must still exist here.
InputRecorder::~InputRecorder() {
    stop();
}

void InputRecorder::start(Engine& engine) {
    stop();
    tape_.clear();
    events_ = Json::array();
    timeTaken_ = false;
    // The time state is taken twice: here as "timeAtLoad" and at the first frame as "time". A
    // recording stopped before its first frame has no "time", and load() turns it down.
    start_ = Json{{"random", engine.random().state()},
                  {"screen", {engine.screenWidth(), engine.screenHeight()}},
                  {"timeAtLoad", timeJson(engine.time(), engine.fixedAccumulator())}};
    engine_ = &engine;
    engine.setFrameTap(this);
}

void InputRecorder::stop() {
    if (!engine_) return;
    // The names as they stand at the end: indices only ever grow.
    const Input& in = engine_->input();
    actions_.clear();
    for (int i = 0; i < in.bindings().actionCount() && i < InputState::kMaxActions; ++i)
        actions_.push_back(in.bindings().actionName(i));
    holds_.clear();
    for (int i = 0; i < in.holdCount() && i < InputState::kMaxHolds; ++i) holds_.push_back(in.holdName(i));
    // Another tap may have been set since start(); that one stays in place.
    if (engine_->frameTap() == this) engine_->setFrameTap(nullptr);
    engine_ = nullptr;
}

Json InputRecorder::startState() const {
    Json e = start_;
    e["frames"] = tape_.frames();
    // Asked for in the middle of a frame: that frame's events belong to a frame not yet recorded.
    Json events = Json::array();
    // load() refuses an event whose frame is not on the tape. With two frames taped, an event
    // numbered 2 waits for the third frame and is left out here.
    for (const auto& ev : events_)
        if (ev[0].get<std::uint32_t>() < tape_.frames()) events.push_back(ev);
    e["events"] = std::move(events);
    e["actions"] = actions_;
    e["holds"] = holds_;
    if (engine_) {
        // Still recording: the names so far.
        const Input& in = engine_->input();
        Json a = Json::array(), h = Json::array();
        for (int i = 0; i < in.bindings().actionCount() && i < InputState::kMaxActions; ++i)
            a.push_back(in.bindings().actionName(i));
        for (int i = 0; i < in.holdCount() && i < InputState::kMaxHolds; ++i) h.push_back(in.holdName(i));
        e["actions"] = a;
        e["holds"] = h;
    }
    return e;
}

// tape_.frames() is the number of the frame still to be appended: after three taped frames (0 to
// 2) an action gets 3. A missing value is stored as null, which load() reads back as no value.
void InputRecorder::recordAction(bool call, const std::string& address, const Json* value) {
    if (!engine_) return;
    events_.push_back(Json::array({tape_.frames(), call ? "call" : "set", address, value ? *value : Json()}));
}

// Stores the time state of the first frame alone, since playback reaches the later ones through
// the taped clock steps.
void InputRecorder::frameStarting(Engine& engine) {
    if (timeTaken_) return;
    start_["time"] = timeJson(engine.time(), engine.fixedAccumulator());
    timeTaken_ = true;
}

void InputRecorder::inputReady(Engine& engine, double realDt) {
    TapeFrame f;
    f.dt = realDt;
    f.now = engine.clock().now();
    engine.input().capture(f.input);
    // Appending raises tape_.frames(), so an action recorded after this point belongs to the next
    // frame.
    tape_.append(f);
}

InputPlayback::~InputPlayback() {
    stop();
}

// Stops at the first thing wrong. start_ is replaced at the very end, but other members may
// already hold the new recording by then, so begin() needs a load() that returned true.
bool InputPlayback::load(Engine& engine, const Json& header, std::vector<std::uint8_t> frames, std::string& error) {
    if (!header.is_object() || !header.contains("random") || !header.contains("time") || !header.contains("frames") ||
        !header.contains("actions") || !header.contains("holds") || !header.contains("screen")) {
        error = "the recording's engine header is incomplete";
        return false;
    }
    try {
        const auto count = header.at("frames").get<std::uint32_t>();
        bytes_ = std::move(frames);
        // The reader gets a pointer into bytes_, so bytes_ must not change while the reader is in
        // use.
        reader_ = InputTapeReader(bytes_.data(), bytes_.size(), count);
        Input& in = engine.input();
        actionMap_.clear();
        for (const auto& name : header.at("actions")) {
            // The tape knows actions by number, and the numbers may differ here, so they are
            // matched by name. If recorded action 0 is number 3 in this engine, actionMap_ starts
            // with 3.
            const int i = in.bindings().find(name.get<std::string>());
            if (i < 0) {
                error = "the recording uses the action \"" + name.get<std::string>() + "\", which this game does not have";
                return false;
            }
            actionMap_.push_back(i);
        }
        holdNames_.clear();
        for (const auto& name : header.at("holds")) holdNames_.push_back(name.get<std::string>());
        if (actionMap_.size() > std::size_t(InputState::kMaxActions) || holdNames_.size() > std::size_t(InputState::kMaxHolds)) {
            error = "the recording names more controls than a frame can hold";
            return false;
        }
        const auto& screen = header.at("screen");
        if (!screen.is_array() || screen.size() != 2 || screen[0].get<int>() <= 0 || screen[1].get<int>() <= 0) {
            error = "the recording's screen size is not valid";
            return false;
        }
        Time t;
        double acc = 0.0;
        if (!restoreTime(header.at("time"), t, acc)) {
            error = "the recording's time state is not valid";
            return false;
        }
        // Optional, but when present it has to be readable, because begin() does not check the
        // outcome.
        if (header.contains("timeAtLoad") && !restoreTime(header.at("timeAtLoad"), t, acc)) {
            error = "the recording's time state is not valid";
            return false;
        }
        events_.clear();
        nextEvent_ = 0;
        if (header.contains("events")) {
            std::uint32_t last = 0;
            for (const auto& ev : header.at("events")) {
                Event e;
                std::string why;
                if (!ev.is_array() || ev.size() != 4 || !ev[0].is_number_unsigned() || !ev[1].is_string() ||
                    !ev[2].is_string() || !Address::parse(ev[2].get<std::string>(), e.address, why)) {
                    error = "the recording has a malformed event" + (why.empty() ? std::string() : " (" + why + ")");
                    return false;
                }
                e.frame = ev[0].get<std::uint32_t>();
                e.call = ev[1].get<std::string>() == "call";
                e.value = ev[3];
                e.hasValue = !ev[3].is_null();
                // Playback walks the events with one forward index, so their frames may repeat but
                // not go down: 3, 3, 5 passes and 3, 2 does not. Numbers start at 0, so with six
                // frames the highest allowed is 5.
                if (e.frame < last || e.frame >= count || (!e.call && ev[1].get<std::string>() != "set")) {
                    error = "the recording's events are out of order or past its frames";
                    return false;
                }
                last = e.frame;
                events_.push_back(std::move(e));
            }
        }
        // A throwaway generator tests the state, since begin() ignores what setState() returns.
        Random probe;
        if (!probe.setState(header.at("random").get<std::string>())) {
            error = "the recording's random state is not valid";
            return false;
        }
    } catch (const Json::exception& e) {
        error = std::string("the recording's engine header is not valid: ") + e.what();
        return false;
    }
    start_ = header;
    return true;
}

// Neither the reader nor nextEvent_ is rewound here, so playing a recording again takes a new
// load().
void InputPlayback::begin(Engine& engine) {
    engine.random().setState(start_.at("random").get<std::string>());
    // Objects that wake with the scene see the time they saw when recorded.
    if (start_.contains("timeAtLoad")) {
        double acc = 0.0;
        restoreTime(start_.at("timeAtLoad"), engine.time(), acc);
        engine.setFixedAccumulator(acc);
    }
    engine.setScreenSize(start_.at("screen")[0].get<int>(), start_.at("screen")[1].get<int>());
    Input& in = engine.input();
    holdMap_.clear();
    for (const auto& n : holdNames_) holdMap_.push_back(in.holdIndex(n));
    engine.setClock(std::make_unique<PlaybackClock>(*this));
    engine_ = &engine;
    engine.setFrameTap(this);
    timeRestored_ = false;
    finished_ = false;
}

void InputPlayback::stop() {
    if (engine_ && engine_->frameTap() == this) engine_->setFrameTap(nullptr);
    engine_ = nullptr;
}

void InputPlayback::frameStarting(Engine& engine) {
    if (!timeRestored_) {
        // Overwrites whatever the time became since begin(); the recorder took "time" at this same
        // point of its first frame.
        double acc = 0.0;
        restoreTime(start_.at("time"), engine.time(), acc);
        engine.setFixedAccumulator(acc);
        timeRestored_ = true;
    }
    // finished_ is tested first so the reader is not asked again once it has returned false.
    if (finished_ || !reader_.next(current_)) {
        // Past the end: the clock ticks on at 60 Hz and nothing is pressed.
        finished_ = true;
        current_.dt = 1.0 / 60.0;
        current_.now += 1.0 / 60.0;
        current_.input = InputState{};
    }
}

void InputPlayback::inputReady(Engine& engine, double) {
    engine.input().restore(current_.input, holdMap_.data(), int(holdMap_.size()), actionMap_.data(),
                           int(actionMap_.size()));
    if (finished_) return;
    // frameStarting() has already read this frame, so its number is one less than the count: after
    // the fourth read it is 3, and events marked 3 run now, after the input is restored.
    const std::uint32_t frame = reader_.framesRead() - 1;
    for (; nextEvent_ < events_.size() && events_[nextEvent_].frame <= frame; ++nextEvent_) {
        // A recorded null means no argument for a call, while a write passes it on as the value.
        const Event& e = events_[nextEvent_];
        if (e.call)
            callAddress(engine, e.address, e.hasValue ? &e.value : nullptr);
        else
            writeAddress(engine, e.address, e.value);
    }
}

} // namespace dl
