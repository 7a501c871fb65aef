/*
 * Turns class members into named, type-erased closures, so code that holds just a name and a plain
 * pointer can read or write a field as JSON or call a method. A registration hands TypeRegistry a
 * factory and a reflect function; that function drives a TypeBuilder, which fills a TypeInfo with
 * FieldInfo and OpInfo entries. The closures pick their conversions at compile time through the
 * templates in reflect_detail. They take a void pointer and cast it to Root, then to the concrete
 * class, so callers must pass what was a Root pointer (Component or SharedGroup) before it lost
 * its type.
 */
#pragma once
// Run-time type information for components and shared-state groups: the
// fields a scene, a sim script or the developer overlay may read and write,
// and the operations a button, a timed call or a script may invoke by name.
//
//   DL_COMPONENT(heavyBikeTurns) {
//       b.field("motor_power", &heavyBikeTurns::motor_power)
//        .op("startRace", &heavyBikeTurns::startRace);
//   }
#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class GameObject;
using Json = nlohmann::json;

// A button's or event's bound operation: object path, component type, name, argument.
struct OperationBinding {
    Ref<Component> target;
    // Not owned. The OpInfo must outlive the binding, and an entry inside TypeInfo::ops moves if
    // that vector grows.
    const OpInfo* op = nullptr;
    std::string argString;
    int argInt = 0;
    void invoke() const;
    bool valid() const { return target && op; }
};

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Vec4, ObjectRef, ComponentRef, Binding, List };

const char* fieldKindName(FieldKind k);

// Resolves a path written in a scene or a script, relative to `from`.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // Returns the object, or null with `error` set.
    virtual GameObject* resolveObject(const std::string& path, GameObject* from, std::string& error) const = 0;
};

// Whichever root a field belongs to: a Component or a SharedGroup.
using Reflected = void;

// The closures hold a member pointer or accessor functions and no object, so one FieldInfo serves
// every instance of its type.
struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    // Meaningful just when kind is List; other fields keep the Int default.
    FieldKind elemKind = FieldKind::Int; // for lists
    std::string refType;                 // component type for component references
    std::function<Json(const Reflected*)> get;
    // Returns "" on success, else why the value does not fit the field.
    // `owner` is the object paths are resolved from; `resolver` may be null
    // when the value holds no references.
    std::function<std::string(Reflected*, const Json&, GameObject* owner, const RefResolver* resolver)> set;
    // A list is judged by its elements: a vector of Ref<GameObject> gives true, a vector of int
    // gives false.
    bool holdsReferences() const {
        return kind == FieldKind::ObjectRef || kind == FieldKind::ComponentRef || kind == FieldKind::Binding ||
               (kind == FieldKind::List && (elemKind == FieldKind::ObjectRef || elemKind == FieldKind::ComponentRef));
    }
    // For copies of objects: read and write references as raw objects.
    std::function<void(const Reflected*, std::vector<Object*>&)> getRefs;
    // Reads from index 0, while getRefs appends to what is already in its vector. Use a fresh
    // vector for each field, or the slots no longer line up.
    std::function<void(Reflected*, const std::vector<Object*>&)> setRefs;
};

enum class OpArg { None, Int, String };

struct OpInfo {
    std::string name;
    OpArg arg = OpArg::None;
    // Takes both an int and a string whatever the operation needs; arg says which one, if either,
    // reaches the method.
    std::function<void(Reflected*, int, const std::string&)> call;
};

struct TypeInfo {
    std::string name;
    // std::type_index has no default constructor, so void stands in until the real type is set.
    std::type_index type = typeid(void);
    bool isComponent = true;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<std::string> bases;
    // Per-frame hooks an instance of exactly this class was seen not to use:
    // what one instance leaves to the base, every instance does, so inactive
    // ones need not sit in the frame's hook lists.
    mutable std::atomic<std::uint8_t> unusedHooks{0};

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    void add(std::string name, std::type_index type, bool isComponent,
             std::function<std::unique_ptr<Component>()> factory, std::function<void(TypeInfo&)> reflect);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    // Applies the reflection of a registered type (a base) to another type's info.
    void reflectInto(std::type_index base, TypeInfo& info) const;
    std::vector<const TypeInfo*> all() const;

private:
    struct Entry {
        // The atomic in TypeInfo makes it neither copyable nor movable, so it lives behind a
        // pointer. Its address also stays fixed when entries_ grows.
        std::unique_ptr<TypeInfo> info;
        std::function<void(TypeInfo&)> reflect;
        bool built = false;
    };
    void build(Entry& e) const;
    // Mutable because build and the lookups are const yet may need to change an entry.
    mutable std::vector<std::unique_ptr<Entry>> entries_;
};

namespace reflect_detail {

// Declared without a definition, so a member of an unsupported type fails to compile when it is
// registered.
template <class T>
struct FieldTraits;

template <> struct FieldTraits<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct FieldTraits<int> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct FieldTraits<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct FieldTraits<std::string> { static constexpr FieldKind kind = FieldKind::String; };
template <> struct FieldTraits<Vec2> { static constexpr FieldKind kind = FieldKind::Vec2; };
template <> struct FieldTraits<Vec3> { static constexpr FieldKind kind = FieldKind::Vec3; };
template <> struct FieldTraits<Vec4> { static constexpr FieldKind kind = FieldKind::Vec4; };
// This full specialization wins over the Ref<C> one below, whose static_assert would reject
// GameObject.
template <> struct FieldTraits<Ref<GameObject>> { static constexpr FieldKind kind = FieldKind::ObjectRef; };
template <> struct FieldTraits<OperationBinding> { static constexpr FieldKind kind = FieldKind::Binding; };
template <class C>
struct FieldTraits<Ref<C>> {
    static_assert(std::is_base_of_v<Component, C>, "references are to game objects or components");
    static constexpr FieldKind kind = FieldKind::ComponentRef;
};
template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr FieldKind kind = FieldKind::List;
    static constexpr FieldKind elem = FieldTraits<E>::kind;
};

// Typed value conversion, implemented for each supported type in Reflection.cpp.
template <class T>
Json toJson(const T& v);
template <class T>
std::string fromJson(const Json& j, T& out, GameObject* owner, const RefResolver* resolver);

// These specializations must be declared before use, so that callers link to the definitions in
// the source file. Ref<C> for components has none; anyToJson and anyFromJson route it elsewhere.
template <> Json toJson<bool>(const bool&);
template <> Json toJson<int>(const int&);
template <> Json toJson<float>(const float&);
template <> Json toJson<std::string>(const std::string&);
template <> Json toJson<Vec2>(const Vec2&);
template <> Json toJson<Vec3>(const Vec3&);
template <> Json toJson<Vec4>(const Vec4&);
template <> Json toJson<Ref<GameObject>>(const Ref<GameObject>&);
template <> Json toJson<OperationBinding>(const OperationBinding&);
template <> std::string fromJson<bool>(const Json&, bool&, GameObject*, const RefResolver*);
template <> std::string fromJson<int>(const Json&, int&, GameObject*, const RefResolver*);
template <> std::string fromJson<float>(const Json&, float&, GameObject*, const RefResolver*);
template <> std::string fromJson<std::string>(const Json&, std::string&, GameObject*, const RefResolver*);
template <> std::string fromJson<Vec2>(const Json&, Vec2&, GameObject*, const RefResolver*);
template <> std::string fromJson<Vec3>(const Json&, Vec3&, GameObject*, const RefResolver*);
template <> std::string fromJson<Vec4>(const Json&, Vec4&, GameObject*, const RefResolver*);
template <> std::string fromJson<Ref<GameObject>>(const Json&, Ref<GameObject>&, GameObject*, const RefResolver*);
template <> std::string fromJson<OperationBinding>(const Json&, OperationBinding&, GameObject*, const RefResolver*);

// Component references go through a type-erased finder.
std::string resolveComponent(const Json& j, GameObject* owner, const RefResolver* resolver,
                             const std::function<Component*(GameObject*)>& finder, Component*& out,
                             std::type_index type);
Json componentRefToJson(const Component* c);

template <class C>
std::string fromJsonComponent(const Json& j, Ref<C>& out, GameObject* owner, const RefResolver* resolver) {
    Component* found = nullptr;
    // The lambda is the one part that knows C. It lets the non-template resolveComponent search an
    // object for the right component class.
    auto err = resolveComponent(
        j, owner, resolver, [](GameObject* go) -> Component* { return go ? go->template getComponent<C>() : nullptr; },
        found, typeid(C));
    // The cast is unchecked, so found must be null or something the finder returned. On an error,
    // out keeps its old reference.
    if (err.empty()) out.reset(static_cast<C*>(found));
    return err;
}

template <class T>
struct IsComponentRef : std::false_type {};
// False for Ref<GameObject>, which therefore takes the plain toJson and fromJson path.
template <class C>
struct IsComponentRef<Ref<C>> : std::bool_constant<std::is_base_of_v<Component, C>> {};

template <class T>
Json anyToJson(const T& v) {
    // The branch not taken is never instantiated, so component references need no toJson
    // specialization of their own.
    if constexpr (IsComponentRef<T>::value) {
        return componentRefToJson(v.get());
    } else {
        return toJson<T>(v);
    }
}
template <class T>
std::string anyFromJson(const Json& j, T& out, GameObject* owner, const RefResolver* resolver) {
    if constexpr (IsComponentRef<T>::value) {
        return fromJsonComponent(j, out, owner, resolver);
    } else {
        return fromJson<T>(j, out, owner, resolver);
    }
}

// "" when j is a number within lo..hi (or not a number at all, left to the field's own check).
std::string checkRange(const Json& j, double lo, double hi);

Json makeArray();
void pushBack(Json& arr, Json v);
bool isArray(const Json& j, std::size_t& size);
const Json& at(const Json& j, std::size_t i);

template <class E>
Json listToJson(const std::vector<E>& v) {
    Json arr = makeArray();
    for (const auto& e : v) pushBack(arr, anyToJson<E>(e));
    return arr;
}
template <class E>
std::string listFromJson(const Json& j, std::vector<E>& out, GameObject* owner, const RefResolver* resolver) {
    std::size_t n = 0;
    if (!isArray(j, n)) return "expected a list";
    // Items are converted into a temporary list, and out is replaced once all of them have
    // succeeded. If the third item fails, the error starts with "item 2: " and out is unchanged.
    std::vector<E> tmp(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto err = anyFromJson<E>(at(j, i), tmp[i], owner, resolver);
        if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
    }
    out = std::move(tmp);
    return {};
}

// Gives null for values that are not references, operation bindings included. getRefs still pushes
// that null, so a vector of three ints yields three empty slots and positions match those setRefs
// reads.
template <class T>
Object* asObject(const T& v) {
    if constexpr (std::is_same_v<T, Ref<GameObject>> || IsComponentRef<T>::value) {
        return static_cast<Object*>(v.get());
    } else {
        return nullptr;
    }
}
template <class T>
void fromObject(T& v, Object* o) {
    if constexpr (std::is_same_v<T, Ref<GameObject>>) {
        // A null object or one of another class makes the cast give null, which clears the
        // reference instead of leaving it pointing at the wrong type.
        v.reset(dynamic_cast<GameObject*>(o));
    } else if constexpr (IsComponentRef<T>::value) {
        using C = std::remove_reference_t<decltype(*v.get())>;
        // The component class is recovered from the reference itself, and a mismatch again clears
        // it. Types that match neither branch are left untouched.
        v.reset(dynamic_cast<C*>(o));
    }
}

} // namespace reflect_detail

// Builds the TypeInfo of T; `Root` is Component or SharedGroup, the type the
// type-erased accessors receive.
template <class T, class Root>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class C, class M>
    TypeBuilder& field(const char* name, M C::*member) {
        // C is the class that declares the member, which may be a base of T, so inherited members
        // can be registered directly.
        static_assert(std::is_base_of_v<C, T>);
        using namespace reflect_detail;
        FieldInfo f;
        f.name = name;
        f.kind = FieldTraits<M>::kind;
        // Has to be a compile-time test, as the vector traits alone define elem.
        if constexpr (FieldTraits<M>::kind == FieldKind::List) f.elemKind = FieldTraits<M>::elem;
        if constexpr (IsComponentRef<M>::value) f.refType = "component";
        f.get = [member](const Reflected* o) -> Json {
            // The void pointer must go back through Root before reaching T. With multiple bases
            // the Root part may sit at another address than the whole object, and a direct cast
            // would miss that offset.
            const T* t = static_cast<const T*>(static_cast<const Root*>(o));
            if constexpr (FieldTraits<M>::kind == FieldKind::List)
                return listToJson(t->*member);
            else
                return anyToJson<M>(t->*member);
        };
        f.set = [member](Reflected* o, const Json& j, GameObject* owner, const RefResolver* r) -> std::string {
            T* t = static_cast<T*>(static_cast<Root*>(o));
            if constexpr (FieldTraits<M>::kind == FieldKind::List)
                return listFromJson(j, t->*member, owner, r);
            else
                return anyFromJson<M>(j, t->*member, owner, r);
        };
        f.getRefs = [member](const Reflected* o, std::vector<Object*>& out) {
            const T* t = static_cast<const T*>(static_cast<const Root*>(o));
            if constexpr (FieldTraits<M>::kind == FieldKind::List) {
                // One slot per element, in list order; setRefs relies on this order.
                for (const auto& e : t->*member) out.push_back(asObject(e));
            } else {
                out.push_back(asObject(t->*member));
            }
        };
        f.setRefs = [member](Reflected* o, const std::vector<Object*>& in) {
            T* t = static_cast<T*>(static_cast<Root*>(o));
            if constexpr (FieldTraits<M>::kind == FieldKind::List) {
                auto& v = t->*member;
                // Never resizes the list, so the target must already have its final length. With
                // three elements and two inputs, the third element keeps its present reference.
                for (std::size_t i = 0; i < v.size() && i < in.size(); ++i) fromObject(v[i], in[i]);
            } else {
                if (!in.empty()) fromObject(t->*member, in[0]);
            }
        };
        replaceOrAdd(std::move(f));
        return *this;
    }

    // Limits the number field registered last to lo..hi, for values that would
    // otherwise hang or exhaust the game (an emission rate, a pool size).
    TypeBuilder& range(double lo, double hi) {
        // Needs at least one registered field, since back() on an empty vector is undefined.
        FieldInfo& f = info_.fields.back();
        // The old setter is moved into the new closure before f.set is overwritten, so calls
        // stack: a second range on the same field is checked before the first.
        f.set = [lo, hi, set = std::move(f.set)](Reflected* o, const Json& j, GameObject* owner,
                                                 const RefResolver* r) -> std::string {
            // Checked before the setter runs, so a rejected value never reaches the member. With
            // range(0, 100), a 250 returns the error and the field keeps its value.
            if (auto err = reflect_detail::checkRange(j, lo, hi); !err.empty()) return err;
            return set(o, j, owner, r);
        };
        return *this;
    }

    // A field read and written through functions.
    template <class V>
    TypeBuilder& property(const char* name, std::function<V(const T&)> getter, std::function<void(T&, const V&)> setter) {
        using namespace reflect_detail;
        FieldInfo f;
        f.name = name;
        f.kind = FieldTraits<V>::kind;
        f.get = [getter](const Reflected* o) -> Json {
            return anyToJson<V>(getter(*static_cast<const T*>(static_cast<const Root*>(o))));
        };
        f.set = [getter, setter](Reflected* o, const Json& j, GameObject* owner, const RefResolver* r) -> std::string {
            T& t = *static_cast<T*>(static_cast<Root*>(o));
            // Starts from the current value, so the conversion has a filled object to write into.
            // The setter runs only if the conversion succeeds, and its side effects are skipped
            // otherwise.
            V v = getter(t);
            auto err = anyFromJson<V>(j, v, owner, r);
            if (err.empty()) setter(t, v);
            return err;
        };
        // Properties take no part in reference copying: these two do nothing, so a reference
        // behind a getter is not carried over by getRefs and setRefs.
        f.getRefs = [](const Reflected*, std::vector<Object*>&) {};
        f.setRefs = [](Reflected*, const std::vector<Object*>&) {};
        replaceOrAdd(std::move(f));
        return *this;
    }

    // The overload is picked from the method's signature, and a return value is discarded. Const
    // methods do not match any of these overloads.
    template <class C, class R>
    TypeBuilder& op(const char* name, R (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        addOp(name, OpArg::None, [fn](Reflected* o, int, const std::string&) {
            (static_cast<T*>(static_cast<Root*>(o))->*fn)();
        });
        return *this;
    }
    template <class C, class R>
    TypeBuilder& op(const char* name, R (C::*fn)(int)) {
        static_assert(std::is_base_of_v<C, T>);
        addOp(name, OpArg::Int, [fn](Reflected* o, int i, const std::string&) {
            (static_cast<T*>(static_cast<Root*>(o))->*fn)(i);
        });
        return *this;
    }
    template <class C, class R>
    TypeBuilder& op(const char* name, R (C::*fn)(const std::string&)) {
        static_assert(std::is_base_of_v<C, T>);
        addOp(name, OpArg::String, [fn](Reflected* o, int, const std::string& s) {
            (static_cast<T*>(static_cast<Root*>(o))->*fn)(s);
        });
        return *this;
    }
    // A method taking its string by value has a different pointer type from one taking a const
    // reference, hence a separate overload.
    template <class C, class R>
    TypeBuilder& op(const char* name, R (C::*fn)(std::string)) {
        static_assert(std::is_base_of_v<C, T>);
        addOp(name, OpArg::String, [fn](Reflected* o, int, const std::string& s) {
            (static_cast<T*>(static_cast<Root*>(o))->*fn)(s);
        });
        return *this;
    }

    // Takes over the fields and operations registered for a base class.
    template <class B>
    TypeBuilder& inherit() {
        static_assert(std::is_base_of_v<B, T>);
        // The closures added here cast to B, which holds for a T object too. Call this before
        // registering T's own members: a later entry of the same name replaces the earlier one, so
        // inheriting last would let the base win.
        TypeRegistry::instance().reflectInto(typeid(B), info_);
        return *this;
    }

private:
    // Keeps field names unique. A redefined field takes over the old entry's position, so the
    // order of the list does not change.
    void replaceOrAdd(FieldInfo f) {
        for (auto& e : info_.fields)
            if (e.name == f.name) {
                e = std::move(f);
                return;
            }
        info_.fields.push_back(std::move(f));
    }
    // Operations are unique by name alone, not by signature. If a base registers one without an
    // argument and the derived class registers the same name with an int, only the int version
    // remains.
    void addOp(const char* name, OpArg arg, std::function<void(Reflected*, int, const std::string&)> call) {
        for (auto& e : info_.ops)
            if (e.name == name) {
                e.arg = arg;
                e.call = std::move(call);
                return;
            }
        info_.ops.push_back(OpInfo{name, arg, std::move(call)});
    }
    // The TypeInfo must outlive the builder, which exists just for the length of one reflect call.
    TypeInfo& info_;
};

// Does not run reflect itself; it passes the registry a closure that will. The constant true
// result lets a static variable's initializer trigger the registration.
template <class T>
bool registerComponentType(const char* name, void (*reflect)(TypeBuilder<T, Component>&)) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeRegistry::instance().add(
        name, typeid(T), true, []() -> std::unique_ptr<Component> {
            // An abstract class cannot be passed to make_unique, so its factory returns null. It
            // can still be registered, which lets derived classes inherit its fields.
            if constexpr (std::is_abstract_v<T>) return nullptr; else return std::make_unique<T>();
        },
        [reflect](TypeInfo& info) {
            TypeBuilder<T, Component> b(info);
            reflect(b);
        });
    return true;
}

} // namespace dl

// Registers a component class under its own name. Follow it with the body of
// the reflection function, which receives `b`.
#define DL_COMPONENT(Type)                                                                          \
    static void dlReflect_##Type(::dl::TypeBuilder<Type, ::dl::Component>& b);                     \
    [[maybe_unused]] static const bool dlRegistered_##Type =                                        \
        ::dl::registerComponentType<Type>(#Type, &dlReflect_##Type);                                \
    static void dlReflect_##Type([[maybe_unused]] ::dl::TypeBuilder<Type, ::dl::Component>& b)
