#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class Engine;
class World;
class GameObject;
class Transform;
class Collider;
class Rigidbody;
struct TypeInfo;
struct OpInfo;
class Routine;

// What a contact or trigger callback learns about the other side.
struct Collision {
    Collider* collider = nullptr;       // the other collider
    GameObject* gameObject = nullptr;   // the other collider's object
    Rigidbody* rigidbody = nullptr;     // the other side's body, if any
    Vec3 point{0.0f};                   // a contact point (solid contacts)
    Vec3 normal{0.0f};                  // pointing from the other side towards us
    Vec3 relativeVelocity{0.0f};
};

// A pointer (mouse or touch) event on a UI widget.
struct PointerEvent {
    int touchId = 0;
    Vec2 position{0.0f}; // screen pixels, top-left origin
};

// Base of all behaviour. Hooks run in the frame order of the engine; every
// hook is optional.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The per-frame hooks a class leaves alone tell the engine so on their
    // first call, and the engine stops calling them.
    virtual void update() { hookUnused(kHookUpdate); }
    virtual void fixedUpdate() { hookUnused(kHookFixedUpdate); }
    virtual void lateUpdate() { hookUnused(kHookLateUpdate); }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(const Collision&) {}
    virtual void onTriggerStay(const Collision&) {}
    virtual void onTriggerExit(const Collision&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onGUI() { hookUnused(kHookGui); }

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    // The running game, for game code; engine code below it uses world().
    Engine& engine() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    const TypeInfo* typeInfo() const { return type_; }
    const std::string& typeName() const;

    // Timed calls in scaled game time, owned by this component.
    // The named form calls the registered operation of that name.
    void invoke(std::string_view operation, float delay);
    void invoke(std::string_view name, float delay, std::function<void()> fn);
    void invokeRepeating(std::string_view operation, float delay, float rate);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;
    bool isInvoking() const;

    // Routines (C++20 coroutines returning dl::Routine); they stop when this
    // component's object is deactivated or destroyed.
    void startRoutine(Routine routine, std::string_view name = {});
    void stopRoutine(std::string_view name);
    void stopAllRoutines();

    // Calls a registered operation of this component by name; false when none.
    bool call(std::string_view operation);
    bool call(std::string_view operation, int arg);
    bool call(std::string_view operation, const std::string& arg);

    // The per-frame hooks, for World::forEachLive.
    static constexpr std::uint8_t kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4, kHookGui = 8,
                                  kAllHooks = 15;

private:
    friend class World;
    friend class GameObject;
    void hookUnused(std::uint8_t hook);
    std::uint8_t hooksInUse() const;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool inEngineList_ = false;
    std::size_t listIndex_ = 0;
    std::uint64_t startSeq_ = 0; // order of joining the world, for starts
    std::uint8_t unusedHooks_ = 0;
};

} // namespace dl
