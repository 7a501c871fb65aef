#pragma once
// Addresses name a value or an operation of a running game, for sim scripts,
// tests and the developer overlay:
//   profile.KEY                  shared.OWNER.FIELD
//   time.timeScale (fixedDeltaTime, frameCount, unscaledTime, time, deltaTime)
//   scene.name
//   HEAD:Component.member        HEAD.position[.x|.y|.z]  HEAD.rotation[.x|.y|.z]
//   HEAD.localPosition[...]      HEAD.active
// where HEAD is a path from a root ("bikeParent/tallguy"), "#Tag" (first
// active object with that tag) or "@Type" (the object of the first live
// component of that type).
#include <nlohmann/json.hpp>
#include <string>

namespace dl {

class Engine;

struct Address {
    enum class Kind { Profile, Shared, Time, SceneName, ObjectMember, ObjectPosition, ObjectLocalPosition,
                      ObjectRotation, ObjectActive };
    Kind kind = Kind::Profile;
    std::string text;    // as written
    std::string head;    // object head, profile key, shared owner or time field
    std::string type;    // component type (ObjectMember)
    std::string member;  // field or operation, shared field
    int axis = -1;       // 0..2 for .x .y .z

    // Parses; on failure returns false with `error` set.
    static bool parse(const std::string& text, Address& out, std::string& error);
};

// Reads, writes and calls through addresses. Every failure is reported as
// text, never as an exception.
nlohmann::json readAddress(Engine& engine, const Address& a, std::string& error);
std::string writeAddress(Engine& engine, const Address& a, const nlohmann::json& value);
std::string callAddress(Engine& engine, const Address& a, const nlohmann::json* arg);
// Numbers compare with a small tolerance, lists item by item.
bool jsonMatches(const nlohmann::json& actual, const nlohmann::json& expected);

} // namespace dl
