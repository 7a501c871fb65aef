/*
 * Resolves components, reflected fields and operations by string at run time and keeps no state of
 * its own. A caller gets a component from an object or from the engine by type name, then hands it
 * to the field or call helpers. Field access goes through one lookup that turns a null component,
 * missing type info or an unknown name into a null field, and the field's kind is checked before
 * it is read or written. Failure comes back as false or null.
 */
#include "race/RaceLinks.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"

namespace dl {

namespace {

const FieldInfo* findField(const Component* c, std::string_view name) {
    if (!c || !c->typeInfo()) return nullptr;
    return c->typeInfo()->field(name);
}

bool namesRider(const std::string& n) {
    return n.find("Player") != std::string::npos || n.find("Fat") != std::string::npos;
}

} // namespace

GameObject* RaceLinks::bike(Engine& engine) {
    GameObject* tagged = engine.findWithTag("Player");
    // The tag may sit on a child object, so the climb to the root yields the bike as a whole.
    return tagged ? tagged->root() : nullptr;
}

GameObject* RaceLinks::shownRider(Engine& engine) {
    GameObject* root = bike(engine);
    if (!root) return nullptr;
    if (Component* bikeMotion = component(root, "heavyBikeTurns")) {
        if (const FieldInfo* f = findField(bikeMotion, "player"); f && f->kind == FieldKind::ObjectRef) {
            std::vector<Object*> refs;
            f->getRefs(static_cast<const Component*>(bikeMotion), refs);
            // A first reference that is not a GameObject, or is no longer alive, falls through to
            // the name search below.
            if (!refs.empty())
                if (auto* o = dynamic_cast<GameObject*>(refs[0]); o && o->isAlive()) return o;
        }
    }
    for (GameObject* c : root->children())
        if (c->activeInHierarchy() && namesRider(c->name())) return c;
    return nullptr;
}

Component* RaceLinks::component(GameObject* object, std::string_view type) {
    return object ? object->getComponentByName(type) : nullptr;
}

bool RaceLinks::setBool(Component* c, std::string_view field, bool value) {
    const FieldInfo* f = findField(c, field);
    if (!f || f->kind != FieldKind::Bool) return false;
    // An empty result from set is what counts as a successful write.
    return f->set(c, nlohmann::json(value), c->gameObject(), nullptr).empty();
}

bool RaceLinks::setFloat(Component* c, std::string_view field, float value) {
    const FieldInfo* f = findField(c, field);
    if (!f || (f->kind != FieldKind::Float && f->kind != FieldKind::Int)) return false;
    // An Int field gets the value cut towards zero: 2.7 is stored as 2, -2.7 as -2.
    nlohmann::json v = f->kind == FieldKind::Float ? nlohmann::json(value) : nlohmann::json(int(value));
    return f->set(c, v, c->gameObject(), nullptr).empty();
}

bool RaceLinks::getFloat(const Component* c, std::string_view field, float& out) {
    const FieldInfo* f = findField(c, field);
    if (!f || (f->kind != FieldKind::Float && f->kind != FieldKind::Int)) return false;
    nlohmann::json v = f->get(c);
    if (!v.is_number()) return false;
    out = v.get<float>();
    return true;
}

bool RaceLinks::getFloatOn(const GameObject* object, std::string_view field, float& out) {
    if (!object) return false;
    // Components are tried in list order and the first readable match wins; out keeps the caller's
    // value when none matches.
    for (const auto& c : object->components())
        if (getFloat(c.get(), field, out)) return true;
    return false;
}

bool RaceLinks::call(Component* c, std::string_view op) { return c && c->call(op); }

bool RaceLinks::call(Component* c, std::string_view op, int arg) { return c && c->call(op, arg); }

bool RaceLinks::callType(Engine& engine, std::string_view type, std::string_view op) {
    return call(engine.findComponentByTypeName(type), op);
}

bool RaceLinks::callType(Engine& engine, std::string_view type, std::string_view op, int arg) {
    return call(engine.findComponentByTypeName(type), op, arg);
}

} // namespace dl
