#pragma once
// Reaching components of subsystems that may not exist yet (opponents, the
// weapon system, the helicopter) by registered type, field and operation
// names. Every helper does nothing when the other side is absent.
#include <string_view>

#include <nlohmann/json.hpp>

namespace dl {

class Component;
class GameObject;

namespace reach {

// The first component of a registered type on the object or below it.
Component* inTree(GameObject* object, std::string_view type);
// Writes a field when the component has one of a fitting kind.
bool set(Component* c, std::string_view field, const nlohmann::json& value);
// Writes the field on every component of the object that has it.
bool setOn(GameObject* object, std::string_view field, const nlohmann::json& value);
// Reads a field; null when missing.
nlohmann::json get(const Component* c, std::string_view field);
bool call(Component* c, std::string_view op);

} // namespace reach
} // namespace dl

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace dl::reach {

// The component of a registered type on the object `c` sits on (c itself when
// it is one). Looked up by name, so a caller needs only the class's header.
template <class T>
T* typed(Component* c, std::string_view type) {
    if (!c) return nullptr;
    if (c->typeName() == type) return static_cast<T*>(c);
    return static_cast<T*>(c->gameObject()->getComponentByName(type));
}
template <class T>
T* typedOn(GameObject* o, std::string_view type) {
    return o ? static_cast<T*>(o->getComponentByName(type)) : nullptr;
}
template <class T>
T* typedInTree(GameObject* o, std::string_view type) {
    return static_cast<T*>(inTree(o, type));
}

} // namespace dl::reach
