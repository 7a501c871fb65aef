/*
 * Keeps descriptions of registered types and converts field values to and from JSON. add() only
 * stores a type's reflect callback; the first lookup runs it through build(), so types can be
 * registered before their bases. Each fromJson() returns an empty string on success and otherwise
 * the error message. References are written as object paths and need a RefResolver to be read
 * back. An operation binding joins both halves: its target comes from the resolver, its operation
 * from the component's TypeInfo.
 */
#include "engine/core/Reflection.h"

#include "engine/core/JsonText.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/GameObject.h"

namespace dl {

// The switch has no default, so a new kind falls through to "?" until it gets a case here.
const char* fieldKindName(FieldKind k) {
    switch (k) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::String: return "string";
    case FieldKind::Vec2: return "vec2";
    case FieldKind::Vec3: return "vec3";
    case FieldKind::Vec4: return "vec4";
    case FieldKind::ObjectRef: return "object reference";
    case FieldKind::ComponentRef: return "component reference";
    case FieldKind::Binding: return "operation binding";
    case FieldKind::List: return "list";
    }
    return "?";
}

void OperationBinding::invoke() const {
    Component* c = target.get();
    // The target handle reads as null once its component is destroyed, so a stale or unset binding
    // does nothing.
    if (!c || !op) return;
    op->call(static_cast<Component*>(c), argInt, argString);
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// OperationBinding keeps the returned pointer, so an operation must stay where it is in ops once
// bindings can refer to it.
const OpInfo* TypeInfo::op(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    // Created on the first call, so code that registers types during static initialisation finds
    // it ready.
    static TypeRegistry r;
    return r;
}

void TypeRegistry::add(std::string name, std::type_index type, bool isComponent,
                       std::function<std::unique_ptr<Component>()> factory, std::function<void(TypeInfo&)> reflect) {
    auto e = std::make_unique<Entry>();
    // The info has its own heap allocation, so pointers handed out by find() and all() stay valid
    // as entries_ grows. Names are not checked for duplicates; find() returns the first match.
    e->info = std::make_unique<TypeInfo>();
    e->info->name = std::move(name);
    e->info->type = type;
    e->info->isComponent = isComponent;
    e->info->createComponent = std::move(factory);
    e->reflect = std::move(reflect);
    entries_.push_back(std::move(e));
}

void TypeRegistry::build(Entry& e) const {
    if (e.built) return;
    e.built = true; // before reflecting, so a base that inherits itself cannot loop
    if (e.reflect) e.reflect(*e.info);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    for (auto& e : entries_)
        if (e->info->name == name) {
            // Built before it is handed out, so a caller gets the fields and operations filled in.
            build(*e);
            return e->info.get();
        }
    return nullptr;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    for (auto& e : entries_)
        if (e->info->type == type) {
            build(*e);
            return e->info.get();
        }
    return nullptr;
}

// Merges a base type into info, building the base first so that what it inherits comes along. An
// unregistered base adds nothing.
void TypeRegistry::reflectInto(std::type_index base, TypeInfo& info) const {
    for (auto& e : entries_)
        if (e->info->type == base) {
            build(*e);
            for (const auto& f : e->info->fields) {
                bool present = false;
                // A name already in info wins, so a type that declares a field before pulling in
                // its base replaces the base's version.
                for (auto& g : info.fields) present = present || g.name == f.name;
                if (!present) info.fields.push_back(f);
            }
            for (const auto& o : e->info->ops) {
                bool present = false;
                for (auto& g : info.ops) present = present || g.name == o.name;
                if (!present) info.ops.push_back(o);
            }
            // Nearest base first: if C inherits B and B inherits A, C ends up with B, A.
            info.bases.push_back(e->info->name);
            for (auto& b : e->info->bases) info.bases.push_back(b);
            return;
        }
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& e : entries_) {
        // Listing builds every type; the result is in registration order.
        build(*e);
        out.push_back(e->info.get());
    }
    return out;
}

namespace reflect_detail {

Json makeArray() { return Json::array(); }
void pushBack(Json& arr, Json v) { arr.push_back(std::move(v)); }
// size is written only when j is an array.
bool isArray(const Json& j, std::size_t& size) {
    if (!j.is_array()) return false;
    size = j.size();
    return true;
}
// The index is not checked: i must be below the size reported by isArray().
const Json& at(const Json& j, std::size_t i) { return j[i]; }

static std::string typeNameOf(const Json& j) { return j.type_name(); }

template <> Json toJson<bool>(const bool& v) { return v; }
template <> Json toJson<int>(const int& v) { return v; }
template <> Json toJson<float>(const float& v) { return v; }
template <> Json toJson<std::string>(const std::string& v) { return v; }
template <> Json toJson<Vec2>(const Vec2& v) { return Json::array({v.x, v.y}); }
template <> Json toJson<Vec3>(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
template <> Json toJson<Vec4>(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
template <> Json toJson<Ref<GameObject>>(const Ref<GameObject>& v) {
    GameObject* o = v.get();
    // An empty handle and one whose object is gone both become null, which reads back as an empty
    // reference.
    return o ? Json(o->path()) : Json(nullptr);
}
template <> Json toJson<OperationBinding>(const OperationBinding& v) {
    Component* c = v.target.get();
    // Without a live target or an operation there is nothing to name, so the binding is written as
    // null, a form the reader accepts.
    if (!c || !v.op) return nullptr;
    Json j = {{"target", c->gameObject()->path()}, {"component", c->typeName()}, {"operation", v.op->name}};
    // The "arg" key appears only when the operation takes one, because the reader refuses it
    // otherwise.
    if (v.op->arg == OpArg::Int) j["arg"] = v.argInt;
    if (v.op->arg == OpArg::String) j["arg"] = v.argString;
    return j;
}

std::string checkRange(const Json& j, double lo, double hi) {
    // Values that are not numbers pass here; the type error is left to fromJson(). Both bounds are
    // allowed, so with 0 to 1 the value 1 passes and 1.5 is reported.
    if (!j.is_number()) return {};
    double v = j.get<double>();
    if (v >= lo && v <= hi) return {};
    std::ostringstream o;
    o << "must be from " << lo << " to " << hi << ", got " << j.dump();
    return o.str();
}

template <> std::string fromJson<bool>(const Json& j, bool& out, GameObject*, const RefResolver*) {
    // No conversion from numbers: 0 and 1 are refused.
    if (!j.is_boolean()) return "expected a bool, got " + typeNameOf(j);
    out = j.get<bool>();
    return {};
}
template <> std::string fromJson<int>(const Json& j, int& out, GameObject*, const RefResolver*) {
    // 3.0 is a floating-point value in JSON and is refused here, though it has no fraction.
    // Integers then still have to fit an int.
    if (!j.is_number_integer()) return "expected an integer, got " + typeNameOf(j);
    std::string err;
    return jsonToInt(j, out, err) ? std::string() : err;
}
template <> std::string fromJson<float>(const Json& j, float& out, GameObject*, const RefResolver*) {
    // Integers are accepted too, so 5 may stand for 5.0.
    if (!j.is_number()) return "expected a number, got " + typeNameOf(j);
    std::string err;
    return jsonToFloat(j, out, err) ? std::string() : err;
}
template <> std::string fromJson<std::string>(const Json& j, std::string& out, GameObject*, const RefResolver*) {
    if (!j.is_string()) return "expected a string, got " + typeNameOf(j);
    out = j.get<std::string>();
    return {};
}
template <int N, class V>
static std::string vecFrom(const Json& j, V& out) {
    if (!j.is_array() || j.size() != std::size_t(N)) return "expected a list of " + std::to_string(N) + " numbers";
    for (int i = 0; i < N; ++i) {
        if (!j[std::size_t(i)].is_number()) return "expected a list of " + std::to_string(N) + " numbers";
        std::string err;
        // Components are written one by one, so after an error out may already hold those before
        // the bad one.
        if (!jsonToFloat(j[std::size_t(i)], out[i], err)) return err;
    }
    return {};
}
template <> std::string fromJson<Vec2>(const Json& j, Vec2& out, GameObject*, const RefResolver*) { return vecFrom<2>(j, out); }
template <> std::string fromJson<Vec3>(const Json& j, Vec3& out, GameObject*, const RefResolver*) { return vecFrom<3>(j, out); }
template <> std::string fromJson<Vec4>(const Json& j, Vec4& out, GameObject*, const RefResolver*) {
    // Colours may leave out alpha.
    if (j.is_array() && j.size() == 3) {
        // Read into a temporary so that out changes only when all three numbers are good; [1, 0,
        // 0] becomes (1, 0, 0, 1).
        Vec3 v;
        auto e = vecFrom<3>(j, v);
        if (e.empty()) out = Vec4(v, 1.0f);
        return e;
    }
    return vecFrom<4>(j, out);
}

// A null value succeeds with out left null, so callers must look at out as well as at the message.
// Null is also accepted without a resolver; only a path needs one.
static std::string resolveObject(const Json& j, GameObject* owner, const RefResolver* resolver, GameObject*& out) {
    out = nullptr;
    if (j.is_null()) return {};
    if (!j.is_string()) return "expected an object path or null, got " + typeNameOf(j);
    if (!resolver) return "references cannot be set here";
    std::string err;
    out = resolver->resolveObject(j.get<std::string>(), owner, err);
    return out ? std::string() : err;
}

template <> std::string fromJson<Ref<GameObject>>(const Json& j, Ref<GameObject>& out, GameObject* owner,
                                                   const RefResolver* resolver) {
    GameObject* o = nullptr;
    auto err = resolveObject(j, owner, resolver, o);
    // Assigned only on success, so a bad path keeps the old reference while null clears it.
    if (err.empty()) out.reset(o);
    return err;
}

// The finder looks up the wanted component on the resolved object; type serves only to name it in
// the error message. A null reference returns early with no error and a null out.
std::string resolveComponent(const Json& j, GameObject* owner, const RefResolver* resolver,
                             const std::function<Component*(GameObject*)>& finder, Component*& out,
                             std::type_index type) {
    out = nullptr;
    GameObject* o = nullptr;
    auto err = resolveObject(j, owner, resolver, o);
    if (!err.empty() || !o) return err;
    out = finder(o);
    if (!out) {
        const TypeInfo* t = TypeRegistry::instance().find(type);
        return "object '" + o->path() + "' has no " + (t ? t->name : std::string("such")) + " component";
    }
    return {};
}

// Only the object's path is stored. The component's type must come from the field being read,
// which is what the finder in resolveComponent() supplies.
Json componentRefToJson(const Component* c) { return c ? Json(c->gameObject()->path()) : Json(nullptr); }

// The new binding is put together in a local and copied to out at the very end, so an error at any
// step leaves the old binding whole. Null clears it.
template <> std::string fromJson<OperationBinding>(const Json& j, OperationBinding& out, GameObject* owner,
                                                    const RefResolver* resolver) {
    if (j.is_null()) {
        out = OperationBinding{};
        return {};
    }
    if (!j.is_object() || !j.contains("target") || !j.contains("component") || !j.contains("operation"))
        return "expected {\"target\", \"component\", \"operation\"[, \"arg\"]}";
    // Refusing unknown keys means a misspelt "arg" is reported instead of being dropped.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "arg")
            return "unknown key '" + it.key() + "' in operation binding";
    if (!j["component"].is_string() || !j["operation"].is_string()) return "component and operation must be strings";
    GameObject* o = nullptr;
    auto err = resolveObject(j["target"], owner, resolver, o);
    if (!err.empty()) return err;
    // resolveObject() treats null as success, so a null target has to be caught here.
    if (!o) return "operation binding needs a target";
    std::string typeName = j["component"].get<std::string>();
    Component* c = o->getComponentByName(typeName);
    if (!c) return "object '" + o->path() + "' has no " + typeName + " component";
    // A component without type info is reported in the same way as one that lacks the operation.
    const OpInfo* op = c->typeInfo() ? c->typeInfo()->op(j["operation"].get<std::string>()) : nullptr;
    if (!op) return typeName + " has no operation '" + j["operation"].get<std::string>() + "'";
    OperationBinding b;
    b.target.reset(c);
    b.op = op;
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        if (op->arg == OpArg::None) return "operation '" + op->name + "' takes no argument";
        if (op->arg == OpArg::Int) {
            std::string err;
            // err stays empty when the value is not an integer at all, so the message gains a
            // reason only when the conversion itself failed, as for a number too large for int.
            if (!a.is_number_integer() || !jsonToInt(a, b.argInt, err))
                return "operation '" + op->name + "' takes an integer" + (err.empty() ? "" : ": " + err);
            // The text form is filled in as well, so an argument of 7 also gives argString "7".
            b.argString = std::to_string(b.argInt);
        } else {
            if (!a.is_string()) return "operation '" + op->name + "' takes a string";
            b.argString = a.get<std::string>();
        }
    } else if (op->arg != OpArg::None) {
        // An operation that takes an argument has no default for it.
        return "operation '" + op->name + "' needs an argument";
    }
    out = b;
    return {};
}

} // namespace reflect_detail
} // namespace dl
