/*
 * Keeps a body's settings in its own fields and forwards motion, forces and pose changes to the
 * world's physics backend. Nearly every call first checks two things: that a PhysicsWorld can be
 * reached and that body_ is linked. Settings are stored even when that check fails, while
 * velocities and forces are dropped. onEnable and onDisable ask the backend to add or remove the
 * body; body_ itself is changed through setBody.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace dl {

namespace {
// Null when the component has no object yet or its world runs without physics, so callers must
// test the result.
PhysicsWorld* worldOf(const Rigidbody& rb) {
    GameObject* o = rb.gameObject();
    return o ? o->world().physics() : nullptr;
}
} // namespace

// The velocity lives in the backend, not in a field, so an unlinked body reads as zero.
Vec3 Rigidbody::velocity() const {
    PhysicsWorld* w = worldOf(*this);
    return w && body_ ? w->velocity(*this) : Vec3(0.0f);
}

// Nothing is remembered here: a velocity set while body_ is null is lost and is not applied on a
// later enable.
void Rigidbody::setVelocity(const Vec3& v) {
    if (PhysicsWorld* w = worldOf(*this); w && body_) w->setVelocity(*this, v);
}

Vec3 Rigidbody::angularVelocity() const {
    PhysicsWorld* w = worldOf(*this);
    return w && body_ ? w->angularVelocity(*this) : Vec3(0.0f);
}

void Rigidbody::setAngularVelocity(const Vec3& av) {
    if (PhysicsWorld* w = worldOf(*this); w && body_) w->setAngularVelocity(*this, av);
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (PhysicsWorld* w = worldOf(*this); w && body_) w->addForce(*this, force, mode);
}

// Only the rotation is applied, so the object's scale does not change the force. With a quarter
// turn about +y, a local (0, 0, 10) becomes a world (10, 0, 0).
void Rigidbody::addRelativeForce(const Vec3& localForce, ForceMode mode) {
    addForce(transform().rotation() * localForce, mode);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (PhysicsWorld* w = worldOf(*this); w && body_) w->addTorque(*this, torque, mode);
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (PhysicsWorld* w = worldOf(*this); w && body_) w->addForceAtPosition(*this, force, worldPoint, mode);
}

// The transform always holds the body's latest pose, so reads go there.
Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

// The transform must be written first, because teleport takes the new pose from the object.
void Rigidbody::setPosition(const Vec3& p) {
    transform().setPosition(p);
    if (PhysicsWorld* w = worldOf(*this); w && body_) w->teleport(*this);
}

void Rigidbody::setRotation(const Quat& q) {
    transform().setRotation(q);
    if (PhysicsWorld* w = worldOf(*this); w && body_) w->teleport(*this);
}

// A linked kinematic body gets the position as a target, with null for the rotation so that part
// stays as it is. In the other cases this is a plain teleport through setPosition.
void Rigidbody::movePosition(const Vec3& p) {
    PhysicsWorld* w = worldOf(*this);
    if (isKinematic && w && body_)
        w->moveKinematic(*this, &p, nullptr);
    else
        setPosition(p);
}

void Rigidbody::moveRotation(const Quat& q) {
    PhysicsWorld* w = worldOf(*this);
    if (isKinematic && w && body_)
        w->moveKinematic(*this, nullptr, &q);
    else
        setRotation(q);
}

// The field is stored before bodyChanged, so the backend finds the new value when it is told.
// Without a body the value simply waits in the field. setKinematic and setConstraints follow the
// same order.
void Rigidbody::setMass(float m) {
    mass = m;
    if (PhysicsWorld* w = worldOf(*this); w && body_) w->bodyChanged(*this);
}

void Rigidbody::setUseGravity(bool g) { useGravity = g; }

void Rigidbody::setKinematic(bool k) {
    isKinematic = k;
    if (PhysicsWorld* w = worldOf(*this); w && body_) w->bodyChanged(*this);
}

void Rigidbody::setConstraints(int c) {
    constraints = c;
    if (PhysicsWorld* w = worldOf(*this); w && body_) w->bodyChanged(*this);
}

// Clearing the automatic flag is part of the change: both fields must be set before bodyChanged
// reports them together.
void Rigidbody::setCenterOfMass(const Vec3& local) {
    centerOfMass = local;
    automaticCenterOfMass = false;
    if (PhysicsWorld* w = worldOf(*this); w && body_) w->bodyChanged(*this);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    PhysicsWorld* w = worldOf(*this);
    // The backend call takes a non-const body, hence the cast. The fallback below uses the
    // centerOfMass field even while automaticCenterOfMass is true.
    if (w && body_) return w->worldCenterOfMass(const_cast<Rigidbody&>(*this));
    return transform().transformPoint(centerOfMass);
}

void Rigidbody::wakeUp() {} // bodies never sleep

// The body_ test keeps an already linked body from being added twice.
void Rigidbody::onEnable() {
    if (PhysicsWorld* w = worldOf(*this); w && !body_) w->addBody(*this);
}

void Rigidbody::onDisable() {
    if (PhysicsWorld* w = worldOf(*this); w && body_) w->removeBody(*this);
}

// Destruction may follow an earlier disable; once body_ is null, the second pass through onDisable
// does nothing.
void Rigidbody::onDestroy() { onDisable(); }

// Setters go through the body so that writes by scripts and the overlay
// take effect at once; the backend also notices plain field writes.
DL_COMPONENT(Rigidbody) {
    // Properties with setters are used where a write has to reach the backend. The plain fields
    // are those whose own setters only store the value.
    b.property<float>(
         "mass", [](const Rigidbody& r) { return r.mass; }, [](Rigidbody& r, const float& v) { r.setMass(v); })
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .field("useGravity", &Rigidbody::useGravity)
        .property<bool>(
            "isKinematic", [](const Rigidbody& r) { return r.isKinematic; },
            [](Rigidbody& r, const bool& v) { r.setKinematic(v); })
        .property<int>(
            "constraints", [](const Rigidbody& r) { return r.constraints; },
            [](Rigidbody& r, const int& v) { r.setConstraints(v); })
        .property<Vec3>(
            "centerOfMass", [](const Rigidbody& r) { return r.centerOfMass; },
            [](Rigidbody& r, const Vec3& v) { r.setCenterOfMass(v); })
        // After centerOfMass, so a copied body keeps its automatic flag.
        .field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass)
        .property<Vec3>(
            "velocity", [](const Rigidbody& r) { return r.velocity(); },
            [](Rigidbody& r, const Vec3& v) { r.setVelocity(v); })
        .property<Vec3>(
            "angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); },
            [](Rigidbody& r, const Vec3& v) { r.setAngularVelocity(v); })
        .op("wakeUp", &Rigidbody::wakeUp);
}

} // namespace dl
