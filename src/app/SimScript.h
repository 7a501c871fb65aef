#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Address.h"

namespace dl {

class Engine;

// A sim script: timed input, calls, writes, expectations and dumps against a
// running game (see docs/sim-scripts.md).
class SimScript {
public:
    // Checks the whole script; on failure names the step.
    static bool parse(const nlohmann::json& doc, SimScript& out, std::string& error);
    static bool load(const std::string& path, SimScript& out, std::string& error);

    // Profile entries written before the first scene starts.
    const nlohmann::json& profile() const { return profile_; }
    void writeProfile(Engine& engine) const;

    // Runs every step due at this frame; called at the start of each frame.
    void runFrame(Engine& engine);
    bool finished() const { return next_ >= steps_.size() && active_.empty(); }

    const std::vector<std::string>& failures() const { return failures_; }
    const nlohmann::json& dumps() const { return dumps_; }

    // The values a dump records, for reuse by reports.
    static nlohmann::json dumpState(Engine& engine, const std::vector<Address>& addresses);

private:
    enum class Action { Hold, Touch, Key, Call, Set, Expect, Dump };
    struct Step {
        int index = 0;
        double at = 0.0;
        std::uint64_t frame = 0;
        std::uint64_t endFrame = 0;
        Action action = Action::Call;
        std::string name;              // hold button, key, dump label
        float x = 0, y = 0;            // touch, fractions from the top-left
        Address address;               // call, set
        nlohmann::json value;          // set value, call arg
        bool hasArg = false;
        std::vector<std::pair<Address, nlohmann::json>> expects;
        std::vector<Address> dumpAddresses;
    };
    struct Active {
        const Step* step;
        int touchId;
    };
    void start(Engine& engine, const Step& s);

    nlohmann::json profile_ = nlohmann::json::object();
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::vector<Active> active_;
    std::vector<std::string> failures_;
    nlohmann::json dumps_ = nlohmann::json::object();
};

} // namespace dl
