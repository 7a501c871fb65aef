/*
 * Turns enabling and disabling into hook calls, and hands timers and routines to the world, which
 * keeps them under this component. Operation names are looked up in the type record, so a
 * component without a record, or a name it lacks, ends the call quietly. World access goes through
 * the owning object, so a component must be attached before its timers are used. The component
 * also records which per-frame hooks its class leaves alone, per instance and, where possible, for
 * the whole type.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace dl {

Transform& Component::transform() const { return gameObject_->transform(); }
Engine& Component::engine() const { return gameObject_->engine(); }
World& Component::world() const { return gameObject_->world(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // The flag is already stored, so on an object that is not yet live the change is remembered
    // without any hook running.
    if (!gameObject_ || !gameObject_->committed_ || destroying_) return;
    world().touchStructure();
    if (gameObject_->activeInHierarchy()) {
        if (e) {
            // A component first enabled late still gets awake before onEnable. The flag is set
            // before the call, so toggling enabled inside awake cannot run awake twice.
            if (!awoken_) {
                awoken_ = true;
                awake();
            }
            onEnable();
            if (!started_) world().onEnabledBeforeStart(this);
        } else {
            onDisable();
        }
    }
}

void Component::hookUnused(std::uint8_t hook) {
    unusedHooks_ |= hook;
    // The type-wide bit is set only when the object's real class is the registered one; a subclass
    // sharing the record must not switch hooks off for others. Relaxed order is enough, as no
    // other data depends on the bit.
    if (type_ && std::type_index(typeid(*this)) == type_->type) type_->unusedHooks.fetch_or(hook, std::memory_order_relaxed);
    if (gameObject_ && inEngineList_) world().onHookUnused(this);
}

std::uint8_t Component::hooksInUse() const {
    std::uint8_t unused = unusedHooks_;
    if (type_ && std::type_index(typeid(*this)) == type_->type)
        unused |= type_->unusedHooks.load(std::memory_order_relaxed);
    // With update (1) and onGUI (8) unused, 15 & ~9 leaves 6: fixedUpdate and lateUpdate.
    return std::uint8_t(kAllHooks & ~unused);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroying_;
}

const std::string& Component::typeName() const {
    // The function returns a reference, so the empty name has to outlive the call.
    static const std::string none;
    return type_ ? type_->name : none;
}

void Component::invoke(std::string_view operation, float delay) {
    const OpInfo* op = type_ ? type_->op(operation) : nullptr;
    if (!op) return; // a missing operation does nothing
    world().addInvoke(this, operation, delay, -1.0f, nullptr, op);
}

// Needs no registered operation: the function itself is passed on, and the name serves
// cancelInvoke and isInvoking.
void Component::invoke(std::string_view name, float delay, std::function<void()> fn) {
    world().addInvoke(this, name, delay, -1.0f, std::move(fn), nullptr);
}

void Component::invokeRepeating(std::string_view operation, float delay, float rate) {
    const OpInfo* op = type_ ? type_->op(operation) : nullptr;
    if (!op) return;
    world().addInvoke(this, operation, delay, rate, nullptr, op);
}

void Component::cancelInvoke(std::string_view name) { world().cancelInvokes(this, name, false); }
void Component::cancelInvoke() { world().cancelInvokes(this, {}, true); }
bool Component::isInvoking(std::string_view name) const { return world().hasInvoke(this, name, false); }
bool Component::isInvoking() const { return world().hasInvoke(this, {}, true); }

void Component::startRoutine(Routine routine, std::string_view name) {
    // On an inactive or dying object the routine is dropped without running. The enabled flag
    // plays no part here.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) return;
    world().addRoutine(this, std::move(routine), name);
}
void Component::stopRoutine(std::string_view name) { world().stopRoutines(this, name, false); }
void Component::stopAllRoutines() { world().stopRoutines(this, {}, true); }

bool Component::call(std::string_view operation) {
    const OpInfo* op = type_ ? type_->op(operation) : nullptr;
    if (!op) return false;
    op->call(static_cast<Component*>(this), 0, std::string());
    return true;
}
bool Component::call(std::string_view operation, int arg) {
    const OpInfo* op = type_ ? type_->op(operation) : nullptr;
    if (!op) return false;
    op->call(static_cast<Component*>(this), arg, std::to_string(arg));
    return true;
}
bool Component::call(std::string_view operation, const std::string& arg) {
    const OpInfo* op = type_ ? type_->op(operation) : nullptr;
    if (!op) return false;
    // The operation receives both forms: "12" gives 12 and "12", while text that is no number, or
    // one too big for an int, gives 0 and the text.
    int i = 0;
    try {
        i = std::stoi(arg);
    } catch (...) {
    }
    op->call(static_cast<Component*>(this), i, arg);
    return true;
}

} // namespace dl
