/*
 * Reads and changes a running game through short text addresses, with JSON as the form of each
 * value. Parsing splits the text into an Address without touching the engine, so a missing object,
 * component or field shows up only at use. Reading, writing and calling then look the object up
 * afresh by its head, so an Address holds no pointer that could go stale. These three expect an
 * Address that parse accepted, since they do not repeat its checks.
 */
#include "engine/runtime/Address.h"
#include "engine/core/JsonText.h"

#include <cmath>

#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/core/SharedState.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"

namespace dl {

using nlohmann::json;

namespace {

// On a match `at` is where the suffix starts, which is also the length of what precedes it;
// otherwise `at` is left alone. The size test comes first because the unsigned subtraction would
// wrap for a text shorter than the suffix.
bool endsWith(const std::string& s, const std::string& suffix, std::size_t& at) {
    if (s.size() < suffix.size()) return false;
    if (s.compare(s.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    at = s.size() - suffix.size();
    return true;
}

// Picks the lookup by the head's first character: '#' for a tag, '@' for a component type,
// anything else is a path. `error` is written only when the result is null, so callers test the
// pointer and not the text.
GameObject* resolveHead(Engine& engine, const std::string& head, std::string& error) {
    GameObject* o = nullptr;
    if (!head.empty() && head[0] == '#') {
        o = engine.findWithTag(head.substr(1));
        if (!o) error = "no active object tagged '" + head.substr(1) + "'";
    } else if (!head.empty() && head[0] == '@') {
        Component* c = engine.findComponentByTypeName(head.substr(1));
        o = c ? c->gameObject() : nullptr;
        if (!o) error = "no live " + head.substr(1) + " component";
    } else {
        o = engine.findPath(head);
        if (!o) error = "no object at '" + head + "'";
    }
    return o;
}

// Lets a field that refers to an object be set from JSON text with the same head forms as an
// address. Paths are resolved from the whole world; the object passed as second argument is
// ignored.
class WorldResolver : public RefResolver {
public:
    explicit WorldResolver(Engine& e) : e_(e) {}
    GameObject* resolveObject(const std::string& path, GameObject*, std::string& error) const override {
        GameObject* o = resolveHead(e_, path, error);
        return o;
    }

private:
    Engine& e_;
};

// An axis of 0 to 2 gives a single number, a negative one the whole vector as a list of three.
json vec(const Vec3& v, int axis) {
    if (axis >= 0) return v[axis];
    return json::array({v.x, v.y, v.z});
}

} // namespace

// The forms are tried in a fixed order, and the first prefix that fits decides: "profile.a:b" is a
// profile key and not a component member. On failure `out` may be partly filled, so use it only
// after true. The returns of the form `error = ..., false` set the message and then yield false.
bool Address::parse(const std::string& text, Address& out, std::string& error) {
    out = Address{};
    out.text = text;
    auto after = [&](const char* prefix) -> std::string { return text.substr(std::string(prefix).size()); };
    if (text.rfind("profile.", 0) == 0) {
        out.kind = Kind::Profile;
        out.head = after("profile.");
        if (out.head.empty()) return error = "empty profile key in '" + text + "'", false;
        return true;
    }
    if (text.rfind("shared.", 0) == 0) {
        std::string rest = after("shared.");
        // Splits at the first dot, so an owner cannot contain one but a field can:
        // "shared.race.lap.best" gives owner "race" and field "lap.best". Both parts must be
        // non-empty.
        auto dot = rest.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 >= rest.size())
            return error = "expected shared.OWNER.FIELD in '" + text + "'", false;
        out.kind = Kind::Shared;
        out.head = rest.substr(0, dot);
        out.member = rest.substr(dot + 1);
        return true;
    }
    if (text.rfind("time.", 0) == 0) {
        out.kind = Kind::Time;
        out.head = after("time.");
        static const char* known[] = {"timeScale", "fixedDeltaTime", "frameCount", "unscaledTime", "time",
                                      "deltaTime", "realtimeSinceStartup"};
        // Checking the name here is what lets readAddress treat its last time field as the only
        // one left.
        for (auto* k : known)
            if (out.head == k) return true;
        return error = "unknown time value '" + out.head + "'", false;
    }
    if (text == "scene.name") {
        out.kind = Kind::SceneName;
        return true;
    }
    // A colon anywhere makes this a component member, so it must be tested before the suffixes:
    // "a:B.position" means member "position" of component B, not the position of an object.
    auto colon = text.find(':');
    if (colon != std::string::npos) {
        out.kind = Kind::ObjectMember;
        out.head = text.substr(0, colon);
        std::string rest = text.substr(colon + 1);
        auto dot = rest.find('.');
        if (out.head.empty() || dot == std::string::npos || dot == 0 || dot + 1 >= rest.size())
            return error = "expected HEAD:Component.member in '" + text + "'", false;
        out.type = rest.substr(0, dot);
        out.member = rest.substr(dot + 1);
        return true;
    }
    struct Suffix {
        const char* text;
        Kind kind;
        int axis;
    };
    // No entry is the ending of another, so their order does not matter. An axis of -1 stands for
    // the whole value.
    static const Suffix suffixes[] = {
        {".localPosition.x", Kind::ObjectLocalPosition, 0}, {".localPosition.y", Kind::ObjectLocalPosition, 1},
        {".localPosition.z", Kind::ObjectLocalPosition, 2}, {".localPosition", Kind::ObjectLocalPosition, -1},
        {".position.x", Kind::ObjectPosition, 0}, {".position.y", Kind::ObjectPosition, 1},
        {".position.z", Kind::ObjectPosition, 2}, {".position", Kind::ObjectPosition, -1},
        {".rotation.x", Kind::ObjectRotation, 0}, {".rotation.y", Kind::ObjectRotation, 1},
        {".rotation.z", Kind::ObjectRotation, 2}, {".rotation", Kind::ObjectRotation, -1},
        {".active", Kind::ObjectActive, -1},
    };
    for (const auto& s : suffixes) {
        std::size_t at = 0;
        // With "#Player.position.y" the suffix takes 11 of 18 characters, so `at` is 7, the head
        // "#Player" and the axis 1. Requiring `at` above 0 refuses a suffix with no head.
        if (endsWith(text, s.text, at) && at > 0) {
            out.kind = s.kind;
            out.axis = s.axis;
            out.head = text.substr(0, at);
            return true;
        }
    }
    error = "cannot read address '" + text + "'";
    return false;
}

// Failures come back as JSON null with `error` set. `error` is not cleared on success, so pass it
// in empty.
json readAddress(Engine& engine, const Address& a, std::string& error) {
    switch (a.kind) {
    case Address::Kind::Profile: {
        Preferences& p = engine.prefs();
        auto kind = p.kindOf(a.head);
        // An absent key is not a failure: it reads as null with no message.
        if (!kind) return nullptr;
        switch (*kind) {
        case Preferences::Kind::Int: return p.getInt(a.head);
        case Preferences::Kind::Float: return p.getFloat(a.head);
        case Preferences::Kind::String: return p.getString(a.head);
        }
        return nullptr;
    }
    case Address::Kind::Shared: return engine.shared().read(a.head, a.member, error);
    case Address::Kind::Time: {
        const Time& t = engine.time();
        if (a.head == "timeScale") return t.timeScale;
        if (a.head == "fixedDeltaTime") return t.fixedDeltaTime;
        if (a.head == "frameCount") return t.frameCount;
        if (a.head == "unscaledTime") return t.unscaledTime;
        if (a.head == "time") return t.time;
        if (a.head == "deltaTime") return t.deltaTime;
        return t.realtimeSinceStartup;
    }
    case Address::Kind::SceneName: return engine.scenes().activeSceneName();
    default: break;
    }
    // The kinds left from here on all need a live object.
    GameObject* o = resolveHead(engine, a.head, error);
    if (!o) return nullptr;
    switch (a.kind) {
    case Address::Kind::ObjectPosition: return vec(o->transform().position(), a.axis);
    case Address::Kind::ObjectLocalPosition: return vec(o->transform().localPosition(), a.axis);
    case Address::Kind::ObjectRotation: return vec(o->transform().eulerAngles(), a.axis);
    case Address::Kind::ObjectActive: return o->activeSelf();
    default: break;
    }
    Component* c = o->getComponentByName(a.type);
    if (!c) {
        error = "object '" + o->path() + "' has no " + a.type + " component";
        return nullptr;
    }
    // Tested before the reflected fields, so "enabled" always means the component's own switch.
    // writeAddress keeps the same order.
    if (a.member == "enabled") return c->enabled();
    const FieldInfo* f = c->typeInfo()->field(a.member);
    if (!f) {
        error = a.type + " has no field '" + a.member + "'";
        return nullptr;
    }
    return f->get(static_cast<const Component*>(c));
}

// Returns an empty string on success, else the reason.
std::string writeAddress(Engine& engine, const Address& a, const json& value) {
    switch (a.kind) {
    case Address::Kind::Profile: {
        Preferences& p = engine.prefs();
        std::string err;
        // Integers must be tested before numbers in general, because is_number() holds for them
        // too. The JSON form decides the stored kind: 3 is kept as an int, 3.0 as a float.
        if (value.is_number_integer()) {
            int v = 0;
            if (!jsonToInt(value, v, err)) return "profile integers are 32-bit: " + err;
            p.setInt(a.head, v);
        } else if (value.is_number()) {
            float v = 0.0f;
            if (!jsonToFloat(value, v, err)) return err;
            p.setFloat(a.head, v);
        } else if (value.is_string()) {
            p.setString(a.head, value.get<std::string>());
        } else {
            return "profile entries are integers, numbers or strings";
        }
        return {};
    }
    case Address::Kind::Shared: return engine.shared().write(a.head, a.member, value);
    case Address::Kind::Time: {
        if (!value.is_number()) return "time values are numbers";
        float v = 0.0f;
        std::string err;
        if (!jsonToFloat(value, v, err)) return err;
        if (a.head == "timeScale") {
            // Zero is allowed and pauses the game: Engine::frame then runs no fixed steps.
            if (v < 0.0f || v > 100.0f) return "the time scale must be from 0 to 100";
            engine.time().timeScale = v;
        } else if (a.head == "fixedDeltaTime") {
            // Below a tenth of a millisecond a frame would run thousands of physics steps.
            if (!(v >= 1e-4f && v <= 1.0f)) return "the fixed step must be from 0.0001 to 1 s";
            engine.time().fixedDeltaTime = v;
        } else
            return "time." + a.head + " is read-only";
        return {};
    }
    case Address::Kind::SceneName: {
        if (!value.is_string()) return "a scene name is a string";
        return engine.scenes().loadScene(value.get<std::string>()) ? std::string() : engine.scenes().lastError();
    }
    default: break;
    }
    std::string error;
    GameObject* o = resolveHead(engine, a.head, error);
    if (!o) return error;
    if (a.kind == Address::Kind::ObjectActive) {
        if (!value.is_boolean()) return "expected true or false";
        o->setActive(value.get<bool>());
        return {};
    }
    if (a.kind == Address::Kind::ObjectPosition || a.kind == Address::Kind::ObjectLocalPosition ||
        a.kind == Address::Kind::ObjectRotation) {
        bool local = a.kind == Address::Kind::ObjectLocalPosition;
        // Starts from the current value so that writing one axis keeps the other two: y = 5 on (1,
        // 2, 3) gives (1, 5, 3). The transform is set only after the value has converted, so a bad
        // value moves nothing.
        Vec3 cur = a.kind == Address::Kind::ObjectRotation ? o->transform().eulerAngles()
                   : local ? o->transform().localPosition() : o->transform().position();
        if (a.axis >= 0) {
            if (!value.is_number()) return "expected a number";
            std::string err;
            if (!jsonToFloat(value, cur[a.axis], err)) return err;
        } else {
            auto err = reflect_detail::fromJson<Vec3>(value, cur, nullptr, nullptr);
            if (!err.empty()) return err;
        }
        if (a.kind == Address::Kind::ObjectRotation) o->transform().setEulerAngles(cur);
        else if (local) o->transform().setLocalPosition(cur);
        else o->transform().setPosition(cur);
        return {};
    }
    Component* c = o->getComponentByName(a.type);
    if (!c) return "object '" + o->path() + "' has no " + a.type + " component";
    if (a.member == "enabled") {
        if (!value.is_boolean()) return "expected true or false";
        c->setEnabled(value.get<bool>());
        return {};
    }
    const FieldInfo* f = c->typeInfo()->field(a.member);
    if (!f) return a.type + " has no field '" + a.member + "'";
    // Lives on the stack, so it serves only for the duration of this set call.
    WorldResolver resolver(engine);
    return f->set(static_cast<Component*>(c), value, o, &resolver);
}

// Returns an empty string once the operation was called. A null `arg` means no argument; a pointer
// to a JSON null counts as one and is refused by every kind of operation.
std::string callAddress(Engine& engine, const Address& a, const json* arg) {
    if (a.kind != Address::Kind::ObjectMember) return "'" + a.text + "' does not name an operation";
    std::string error;
    GameObject* o = resolveHead(engine, a.head, error);
    if (!o) return error;
    Component* c = o->getComponentByName(a.type);
    if (!c) return "object '" + o->path() + "' has no " + a.type + " component";
    const OpInfo* op = c->typeInfo()->op(a.member);
    if (!op) return a.type + " has no operation '" + a.member + "'";
    if (op->arg == OpArg::None) {
        if (arg) return "operation '" + a.member + "' takes no argument";
        // Each operation is called with both an int and a string; the one it has no use for is 0
        // or empty.
        op->call(static_cast<Component*>(c), 0, std::string());
    } else if (op->arg == OpArg::Int) {
        int v = 0;
        std::string err;
        // 3.0 is refused here, since JSON keeps it as a floating-point number.
        if (!arg || !arg->is_number_integer()) return "operation '" + a.member + "' takes an integer";
        if (!jsonToInt(*arg, v, err)) return "operation '" + a.member + "': " + err;
        op->call(static_cast<Component*>(c), v, std::to_string(v));
    } else {
        if (!arg || !arg->is_string()) return "operation '" + a.member + "' takes a string";
        op->call(static_cast<Component*>(c), 0, arg->get<std::string>());
    }
    return {};
}

// The tolerance is scaled by `expected`, so the order of the arguments matters.
bool jsonMatches(const json& actual, const json& expected) {
    if (expected.is_number() && actual.is_number()) {
        double a = actual.get<double>(), e = expected.get<double>();
        // Up to a magnitude of 1 the tolerance is a flat 0.0001, above that it grows with the
        // value: 0.2 for an expected 2000.
        return std::fabs(a - e) <= 1e-4 * std::max(1.0, std::fabs(e));
    }
    if (expected.is_array() && actual.is_array()) {
        if (expected.size() != actual.size()) return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!jsonMatches(actual[i], expected[i])) return false;
        return true;
    }
    // Objects land here and compare exactly, so numbers inside them get no tolerance.
    return actual == expected;
}

} // namespace dl
