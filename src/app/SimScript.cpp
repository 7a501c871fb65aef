/*
 * Turns a JSON script into timed steps and plays them against a running engine. Parsing checks the
 * fields and converts seconds to frame numbers up front, so a malformed script is refused before
 * anything runs. During play, each frame first ages the input that is still held and then starts
 * the steps that have come due, in file order. Held input points into the step list, so that list
 * must not change while a script is playing. Failed calls, writes and expectations gather in one
 * list, dumps in one JSON object keyed by label.
 */
#include "app/SimScript.h"

#include "engine/runtime/InputRecorder.h"

#include <cmath>
#include <fstream>
#include <iostream>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/SharedState.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/JsonText.h"

namespace dl {

using nlohmann::json;

namespace {
// Steps happen within a day of game: later ones are typos (1e7 for 1e1) that
// would keep a run going for months.
constexpr double kMaxStepSeconds = 86400.0;
// Rounds to the nearest frame at 60 per second: 1.51 s is 90.6, so frame 91. The result is
// unsigned, so callers must rule out negative times first.
std::uint64_t frameOf(double seconds) { return std::uint64_t(std::llround(seconds * 60.0)); }
} // namespace

// Every failure message gets the path in front, including those from parse. An unreadable file or
// bad JSON leaves `out` as it was; once parse is reached, `out` has been reset.
bool SimScript::load(const std::string& path, SimScript& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the script";
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = path + ": cannot read the script";
        return false;
    }
    std::string why;
    json doc = parseJsonText(text, why);
    if (doc.is_discarded()) {
        error = path + ": not valid JSON: " + why;
        return false;
    }
    if (!parse(doc, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Use `out` only after true: it is cleared first and filled step by step, so a failure can leave
// the steps before the bad one in it.
bool SimScript::parse(const json& doc, SimScript& out, std::string& error) {
    out = SimScript{};
    // The comma operator sets the message and returns false in one statement.
    if (!doc.is_object()) return error = "a script is a JSON object", false;
    // The key list is closed, so a misspelt "step" is an error instead of a script that quietly
    // does nothing.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "profile" && it.key() != "steps" && it.key() != "comment")
            return error = "unknown key '" + it.key() + "'", false;
    if (doc.contains("profile")) {
        const json& p = doc["profile"];
        if (!p.is_object()) return error = "'profile' must be an object of key: value", false;
        for (auto it = p.begin(); it != p.end(); ++it) {
            const json& v = it.value();
            int i = 0;
            float f = 0.0f;
            std::string why;
            // Integers are tested first because is_number() is true for them as well. 3 is checked
            // as an int, 3.0 as a float.
            if (v.is_number_integer()) {
                // Only the range check matters here; the converted number is dropped and the JSON
                // itself is kept for writeProfile to convert again.
                if (!jsonToInt(v, i, why))
                    return error = "profile entry '" + it.key() + "': " + why, false;
            } else if (v.is_number()) {
                if (!jsonToFloat(v, f, why)) return error = "profile entry '" + it.key() + "': " + why, false;
            } else if (!v.is_string()) {
                return error = "profile entry '" + it.key() + "' must be an integer, a number or a string", false;
            }
        }
        out.profile_ = p;
    }
    // A script with only a profile, or with nothing at all, is valid.
    if (!doc.contains("steps")) return true;
    if (!doc["steps"].is_array()) return error = "'steps' must be a list", false;
    double lastAt = 0.0;
    int index = 0;
    for (const json& sj : doc["steps"]) {
        std::string where = "step " + std::to_string(index);
        auto fail = [&](const std::string& what) {
            error = where + ": " + what;
            return false;
        };
        if (!sj.is_object()) return fail("a step is a JSON object");
        // The comparison is negated so that a NaN is refused along with negative numbers.
        if (!sj.contains("at") || !sj["at"].is_number() || !(sj["at"].get<double>() >= 0.0))
            return fail("needs \"at\", seconds from the start (0 or more)");
        if (sj["at"].get<double>() > kMaxStepSeconds)
            return fail("\"at\" is after " + std::to_string(int(kMaxStepSeconds)) + " s, longer than any run");
        Step s;
        s.index = index;
        s.at = sj["at"].get<double>();
        // Equal times are allowed and run in file order. Going backwards is refused because
        // runFrame stops at the first step that is not yet due, which would delay an earlier one
        // listed behind it.
        if (s.at < lastAt) return fail("steps must be in order of \"at\"");
        lastAt = s.at;
        s.frame = frameOf(s.at);
        // Must stay in the order of the Action enum, since the index found here is cast to it
        // below; the loop bound of 7 has to follow the length too.
        static const char* actions[] = {"hold", "touch", "key", "call", "set", "expect", "dump"};
        int found = -1;
        // Goes on after a match so that a step with two actions, such as "hold" and "touch", is
        // refused.
        for (int a = 0; a < 7; ++a)
            if (sj.contains(actions[a])) {
                if (found >= 0) return fail("one action per step");
                found = a;
            }
        if (found < 0) return fail("unknown or missing action (hold, touch, key, call, set, expect, dump)");
        for (auto it = sj.begin(); it != sj.end(); ++it) {
            static const char* extra[] = {"at", "for", "arg", "value", "addresses", "comment"};
            bool ok = it.key() == actions[found];
            for (auto* e : extra) ok = ok || it.key() == e;
            if (!ok) return fail("unknown key '" + it.key() + "'");
        }
        s.action = Action(found);
        // Without "for", input lasts a single frame.
        double dur = 1.0 / 60.0;
        if (sj.contains("for")) {
            if (!sj["for"].is_number() || !(sj["for"].get<double>() >= 0.0) ||
                sj["for"].get<double>() > kMaxStepSeconds)
                return fail("\"for\" must be seconds, from 0 to " + std::to_string(int(kMaxStepSeconds)));
            if (s.action != Action::Hold && s.action != Action::Touch && s.action != Action::Key)
                return fail("\"for\" belongs to hold, touch and key");
            dur = sj["for"].get<double>();
        }
        // The first frame on which the input is no longer held. At 1.0 s for 0.5 s it is down on
        // frames 60 to 89 and ends on 90. The lower bound gives "for": 0 one full frame, 60 to 61.
        s.endFrame = std::max(s.frame + 1, frameOf(s.at + dur));
        const json& a = sj[actions[found]];
        std::string err;
        switch (s.action) {
        case Action::Hold:
            if (!a.is_string() || (a != "LeftButton" && a != "RightButton"))
                return fail("hold names a button: \"LeftButton\" or \"RightButton\", not " + dumpJson(a));
            s.name = a.get<std::string>();
            break;
        // The name is stored rather than the key, so it is looked up again on press and on
        // release.
        case Action::Key:
            if (!a.is_string() || keyFromName(a.get<std::string>()) == Key::None)
                return fail("unknown key name " + dumpJson(a));
            s.name = a.get<std::string>();
            break;
        case Action::Touch:
            if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number())
                return fail("touch is [x, y], fractions of the screen from the top-left");
            if (a[0].get<double>() < 0 || a[0].get<double>() > 1 || a[1].get<double>() < 0 ||
                a[1].get<double>() > 1)
                return fail("touch fractions must be within 0..1");
            s.x = a[0].get<float>();
            s.y = a[1].get<float>();
            break;
        case Action::Call:
            if (!a.is_string()) return fail("call names an address");
            if (!Address::parse(a.get<std::string>(), s.address, err)) return fail(err);
            if (s.address.kind != Address::Kind::ObjectMember) return fail("call needs HEAD:Component.operation");
            if (sj.contains("arg")) {
                // `v` serves only to range-check an integer; the step keeps the JSON value.
                int v = 0;
                if (!sj["arg"].is_number_integer() && !sj["arg"].is_string())
                    return fail("arg is an integer or a string");
                if (sj["arg"].is_number_integer() && !jsonToInt(sj["arg"], v, err)) return fail("arg: " + err);
                s.value = sj["arg"];
                // Tells a call without an argument from one with an argument, as `value` alone
                // would not show it.
                s.hasArg = true;
            }
            break;
        case Action::Set:
            if (!a.is_string()) return fail("set names an address");
            if (!Address::parse(a.get<std::string>(), s.address, err)) return fail(err);
            // Only presence is checked. A value the address refuses is found when the step runs
            // and is then recorded as a failure.
            if (!sj.contains("value")) return fail("set needs a \"value\"");
            s.value = sj["value"];
            break;
        case Action::Expect:
            if (!a.is_object() || a.empty()) return fail("expect is an object of address: value");
            // nlohmann's default object iterates in sorted key order, so expectations are checked
            // in that order and not as written.
            for (auto it = a.begin(); it != a.end(); ++it) {
                Address ad;
                if (!Address::parse(it.key(), ad, err)) return fail(err);
                s.expects.emplace_back(ad, it.value());
            }
            break;
        case Action::Dump:
            if (!a.is_string() || a.get<std::string>().empty()) return fail("dump needs a label");
            s.name = a.get<std::string>();
            if (sj.contains("addresses")) {
                if (!sj["addresses"].is_array()) return fail("addresses is a list");
                for (const json& e : sj["addresses"]) {
                    Address ad;
                    // For an entry that is not a string, Address::parse is never reached and adds
                    // no message, hence the choice of text below.
                    if (!e.is_string() || !Address::parse(e.get<std::string>(), ad, err))
                        return fail(err.empty() ? "addresses are strings" : err);
                    s.dumpAddresses.push_back(ad);
                }
            }
            break;
        }
        // Appending may move the steps in memory, so pointers to them are taken only later, once
        // play has begun.
        out.steps_.push_back(std::move(s));
        ++index;
    }
    return true;
}

// Expects a profile that passed parse. The windowed runner applies the stored settings again
// afterwards, so that the entries written here take effect.
void SimScript::writeProfile(Engine& engine) const {
    Preferences& p = engine.prefs();
    for (auto it = profile_.begin(); it != profile_.end(); ++it) {
        const json& v = it.value();
        // Ranges were checked when the script was parsed.
        std::string ignored;
        int i = 0;
        float f = 0.0f;
        // Same order of tests as in parse, so 3 is stored as an Int and 3.0 as a Float.
        if (v.is_number_integer() && jsonToInt(v, i, ignored))
            p.setInt(it.key(), i);
        else if (v.is_number() && jsonToFloat(v, f, ignored))
            p.setFloat(it.key(), f);
        else if (v.is_string())
            p.setString(it.key(), v.get<std::string>());
    }
    p.flush();
}

json SimScript::dumpState(Engine& engine, const std::vector<Address>& addresses) {
    json out = json::object();
    json prof = json::object();
    for (const auto& e : engine.prefs().entries()) {
        json v;
        switch (e.kind) {
        case Preferences::Kind::Int: v = e.i; break;
        case Preferences::Kind::Float: v = e.f; break;
        case Preferences::Kind::String: v = e.s; break;
        }
        // The kind is kept next to the value, so an Int 1 and a Float 1 stay distinct in the dump.
        prof[e.key] = {{"kind", kindName(e.kind)}, {"value", v}};
    }
    out["profile"] = prof;
    out["shared"] = engine.shared().dump();
    const Time& t = engine.time();
    out["time"] = {{"timeScale", t.timeScale},   {"fixedDeltaTime", t.fixedDeltaTime},
                   {"frameCount", t.frameCount}, {"unscaledTime", t.unscaledTime},
                   {"time", t.time},             {"realtimeSinceStartup", t.realtimeSinceStartup}};
    json values = json::object();
    for (const auto& a : addresses) {
        std::string err;
        json v = readAddress(engine, a, err);
        // An address that cannot be read gets an error object in its place, and the rest of the
        // dump still goes through.
        values[a.text] = err.empty() ? v : json{{"error", err}};
    }
    out["values"] = values;
    out["scene"] = engine.scenes().activeSceneName();
    return out;
}

// Runs once per step, from runFrame. `s` must be an element of steps_, because active_ keeps its
// address after this returns.
void SimScript::start(Engine& engine, const Step& s) {
    Input& in = engine.input();
    std::string err;
    auto where = [&]() { return "step " + std::to_string(s.index) + " (at " + dumpJson(json(s.at)) + " s)"; };
    switch (s.action) {
    // Only registers the hold; runFrame presses the button right after this call.
    case Action::Hold: active_.push_back({&s, 0}); break;
    case Action::Key:
        // Pressed once here and left down until runFrame releases it at endFrame.
        in.setKey(keyFromName(s.name), true);
        active_.push_back({&s, 0});
        break;
    case Action::Touch: {
        // Derived from the step index so that overlapping touches have different ids: step 3 gets
        // 203.
        int id = 200 + s.index;
        // The script measures y from the top, the engine from the bottom. With a height of 720, y
        // = 0.25 becomes 540.
        Vec2 pos(s.x * float(engine.screenWidth()), (1.0f - s.y) * float(engine.screenHeight()));
        in.addTouch(Touch{id, TouchPhase::Began, pos});
        active_.push_back({&s, id});
        break;
    }
    case Action::Call:
        // Not input: a recording keeps it as an event, so its replay calls it too.
        if (auto* recorder = dynamic_cast<InputRecorder*>(engine.frameTap()))
            recorder->recordAction(true, s.address.text, s.hasArg ? &s.value : nullptr);
        err = callAddress(engine, s.address, s.hasArg ? &s.value : nullptr);
        if (!err.empty()) failures_.push_back(where() + ": call " + s.address.text + ": " + err);
        break;
    case Action::Set:
        // Recorded before the write, as with a call. The cast yields null when no recorder is
        // attached, and the write goes ahead regardless.
        if (auto* recorder = dynamic_cast<InputRecorder*>(engine.frameTap()))
            recorder->recordAction(false, s.address.text, &s.value);
        err = writeAddress(engine, s.address, s.value);
        if (!err.empty()) failures_.push_back(where() + ": set " + s.address.text + ": " + err);
        break;
    case Action::Expect:
        for (const auto& [addr, expected] : s.expects) {
            std::string e;
            json actual = readAddress(engine, addr, e);
            // An unreadable address counts as a failure of its own, without a comparison; the
            // remaining expectations are still checked.
            if (!e.empty())
                failures_.push_back(where() + ": " + addr.text + ": " + e);
            else if (!jsonMatches(actual, expected))
                failures_.push_back(where() + ": " + addr.text + " is " + dumpJson(actual) + ", expected " +
                                    dumpJson(expected));
        }
        break;
    // A later dump with the same label replaces the earlier one.
    case Action::Dump: dumps_[s.name] = dumpState(engine, s.dumpAddresses); break;
    }
}

void SimScript::runFrame(Engine& engine) {
    std::uint64_t frame = engine.time().frameCount;
    Input& in = engine.input();
    // Input that lasts: hold buttons stay down, touches stay on the screen.
    for (std::size_t i = 0; i < active_.size();) {
        const Step& s = *active_[i].step;
        // Endings are handled before new steps start. If one hold ends on frame 90 and another of
        // the same button begins there, the release comes first and the button stays down.
        bool ending = frame >= s.endFrame;
        switch (s.action) {
        // Set again on every frame, unlike a key, which is only touched at its two ends.
        case Action::Hold: in.setHoldButton(s.name, !ending); break;
        case Action::Key:
            if (ending) in.setKey(keyFromName(s.name), false);
            break;
        case Action::Touch:
            if (ending) {
                // Computed from the current screen size, with the id of the Began touch so that
                // the two pair up.
                Vec2 pos(s.x * float(engine.screenWidth()), (1.0f - s.y) * float(engine.screenHeight()));
                in.addTouch(Touch{active_[i].touchId, TouchPhase::Ended, pos});
            }
            break;
        default: break;
        }
        // Erasing moves the next entry into slot i, so the index advances only when nothing was
        // removed.
        if (ending)
            active_.erase(active_.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    // failures_ grows over the whole run; this mark limits the logging below to what this frame
    // added.
    std::size_t before = failures_.size();
    // "<=" also picks up steps whose frame has already passed, and all steps sharing a frame run
    // together.
    while (next_ < steps_.size() && steps_[next_].frame <= frame) {
        const Step& s = steps_[next_++];
        start(engine, s);
        // The loop over active input has already run this frame, so without this the button would
        // go down one frame late.
        if (s.action == Action::Hold) in.setHoldButton(s.name, true);
    }
    for (std::size_t i = before; i < failures_.size(); ++i)
        log().error("expectation failed: {}", escapeForLog(failures_[i]));
}

} // namespace dl
