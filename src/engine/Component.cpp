/*
 * Common behaviour of components: enabling, timed invokes, routines and operations called by name.
 * Names are resolved through the reflected type, and a component without a type has no operations.
 * Invokes and routines are handed to the engine with this component as their owner, which is how
 * they are later found and cancelled.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"

namespace dl {

Transform& Component::transform() const { return gameObject_->transform(); }
Engine& Component::engine() const { return gameObject_->engine(); }

// The flag changes in any case, but hooks run only on a committed object that is active in the
// hierarchy and not being destroyed.
void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (!gameObject_ || !gameObject_->committed_ || destroying_) return;
    if (gameObject_->activeInHierarchy()) {
        if (e) {
            // awake() runs once, before the first onEnable(). The flag is set beforehand so that a
            // nested toggle inside awake() cannot run it again.
            if (!awoken_) {
                awoken_ = true;
                awake();
            }
            onEnable();
            if (!started_) engine().onComponentAdded(this);
        } else {
            onDisable();
        }
    }
}

// Bits only accumulate. The engine is told only if the component is in its list.
void Component::hookUnused(std::uint8_t hook) {
    unusedHooks_ |= hook;
    if (gameObject_ && inEngineList_) engine().onHookUnused(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroying_;
}

const std::string& Component::typeName() const {
    static const std::string none;
    return type_ ? type_->name : none;
}

void Component::invoke(std::string_view operation, float delay) {
    const OpInfo* op = type_ ? type_->op(operation) : nullptr;
    if (!op) return; // a missing operation does nothing
    engine().addInvoke(this, operation, delay, -1.0f, nullptr, op);
}

// Needs no reflected operation: the name serves only to find the invoke again.
void Component::invoke(std::string_view name, float delay, std::function<void()> fn) {
    engine().addInvoke(this, name, delay, -1.0f, std::move(fn), nullptr);
}

void Component::invokeRepeating(std::string_view operation, float delay, float rate) {
    const OpInfo* op = type_ ? type_->op(operation) : nullptr;
    if (!op) return;
    engine().addInvoke(this, operation, delay, rate, nullptr, op);
}

// The last argument selects all invokes, in which case the name is left empty.
void Component::cancelInvoke(std::string_view name) { engine().cancelInvokes(this, name, false); }
void Component::cancelInvoke() { engine().cancelInvokes(this, {}, true); }
bool Component::isInvoking(std::string_view name) const { return engine().hasInvoke(this, name, false); }
bool Component::isInvoking() const { return engine().hasInvoke(this, {}, true); }

void Component::startRoutine(Routine routine, std::string_view name) {
    // Dropped without notice when the object is inactive; the component's own enabled flag is not
    // consulted.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) return;
    engine().addRoutine(this, std::move(routine), name);
}
void Component::stopRoutine(std::string_view name) { engine().stopRoutines(this, name, false); }
void Component::stopAllRoutines() { engine().stopRoutines(this, {}, true); }

// True means the operation exists and was called; it says nothing about the outcome.
bool Component::call(std::string_view operation) {
    const OpInfo* op = type_ ? type_->op(operation) : nullptr;
    if (!op) return false;
    op->call(static_cast<Component*>(this), 0, std::string());
    return true;
}
bool Component::call(std::string_view operation, int arg) {
    const OpInfo* op = type_ ? type_->op(operation) : nullptr;
    if (!op) return false;
    // Passes the argument as number and as text, so the operation can take either form.
    op->call(static_cast<Component*>(this), arg, std::to_string(arg));
    return true;
}
bool Component::call(std::string_view operation, const std::string& arg) {
    const OpInfo* op = type_ ? type_->op(operation) : nullptr;
    if (!op) return false;
    int i = 0;
    try {
        // Text that is no number, or is out of range, leaves 0; "12abc" gives 12. The text itself
        // is passed on unchanged.
        i = std::stoi(arg);
    } catch (...) {
    }
    op->call(static_cast<Component*>(this), i, arg);
    return true;
}

} // namespace dl
