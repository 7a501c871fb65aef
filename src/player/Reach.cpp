/*
 * Looks components and their fields up by registered name and hands results back as plain values.
 * A null object, missing type information or an unknown field ends in null or false, so callers
 * need no checks of their own.
 */
#include "player/Reach.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace dl::reach {

Component* inTree(GameObject* object, std::string_view type) {
    if (!object) return nullptr;
    if (Component* c = object->getComponentByName(type)) return c;
    for (GameObject* child : object->children())
        if (Component* c = inTree(child, type)) return c;
    return nullptr;
}

bool set(Component* c, std::string_view field, const nlohmann::json& value) {
    if (!c || !c->typeInfo()) return false;
    const FieldInfo* f = c->typeInfo()->field(field);
    if (!f) return false;
    // The field's set returns a message, and an empty one means the value was taken.
    return f->set(c, value, c->gameObject(), nullptr).empty();
}

bool setOn(GameObject* object, std::string_view field, const nlohmann::json& value) {
    if (!object) return false;
    bool any = false;
    // set stands before any, so short-circuiting cannot skip later components.
    for (const auto& c : object->components()) any = set(c.get(), field, value) || any;
    return any;
}

nlohmann::json get(const Component* c, std::string_view field) {
    if (!c || !c->typeInfo()) return nullptr;
    const FieldInfo* f = c->typeInfo()->field(field);
    return f ? f->get(c) : nlohmann::json(nullptr);
}

bool call(Component* c, std::string_view op) { return c && c->call(op); }

} // namespace dl::reach
