#pragma once
// How the race flow reaches components owned by other subsystems (the bike,
// the steering, the cameras, the analytics sink, achievements) without
// depending on their headers: by registered type, field and operation names.
// Every helper does nothing when the other side is absent.
#include <string_view>

namespace dl {

class Component;
class Engine;
class GameObject;

class RaceLinks {
public:
    // The root of the object tagged "Player" (the player's bike).
    static GameObject* bike(Engine& engine);
    // The bike's shown rider model: heavyBikeTurns.player when set, else the
    // first active child of the bike whose name names a rider.
    static GameObject* shownRider(Engine& engine);

    // A component of `type` on `object`, or null.
    static Component* component(GameObject* object, std::string_view type);
    // Writes a bool, int or float field of a component when it has one.
    static bool setBool(Component* c, std::string_view field, bool value);
    static bool setFloat(Component* c, std::string_view field, float value);
    // Reads a numeric field; false when missing.
    static bool getFloat(const Component* c, std::string_view field, float& out);
    // Reads a numeric field of any component on the object.
    static bool getFloatOn(const GameObject* object, std::string_view field, float& out);
    // Calls a registered operation when it exists.
    static bool call(Component* c, std::string_view op);
    static bool call(Component* c, std::string_view op, int arg);
    // Calls an operation of the first live component of a type, if any.
    static bool callType(Engine& engine, std::string_view type, std::string_view op);
    static bool callType(Engine& engine, std::string_view type, std::string_view op, int arg);
};

} // namespace dl
