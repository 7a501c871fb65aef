#include "engine/physics/WheelCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace dl {

// The wheel model, evaluated once per physics step for every enabled wheel
// whose rigid body is simulated (src/platform/bullet/WheelSolver.cpp):
//
// Suspension. A ray runs from the wheel's top point (the object's position
// plus `center`) down its -y axis over suspensionDistance + radius. A hit
// makes the wheel grounded; compression x = ray length - hit distance, held
// to 0..suspensionDistance. The spring pushes with spring * (x - x0), where
// x0 = targetPosition * suspensionDistance is the point where the spring is
// relaxed, plus damper * (compression speed), along the ground normal at the
// contact. The force is solved implicitly over the step (the wheels of one
// body together), so stiff springs and strong dampers stay stable at every
// fixed step the game uses; at rest each wheel carries spring * (x - x0), its
// share of the weight. It never pulls the body down. Ground bodies get the
// opposite push.
//
// Drive. While grounded, a force of motorTorque / radius acts along the
// wheel's forward axis laid onto the ground plane, at the wheel's centre.
// Airborne wheels give no drive. There is no traction limit: the body's top
// speed comes from mass, drag and torque alone. On flat ground a body of
// mass m and drag d that is driven by torque T on a wheel of radius r
// settles where the drive matches the drag's loss:
//     v = (T / r) / (m * d)        e.g. T 150, r 0.35, m 100, d 0.1 -> 42.9
//
// Brake. brakeTorque / radius is the largest force the brake applies along
// the forward axis. Each step it removes as much of the contact point's
// forward speed as that limit allows, after the drive has acted, so a brake
// at least as strong as the motor brings the wheel to rest and then holds
// the body still against the motor torque.
//
// Grip. Sideways (the ground plane's axis across the wheel) the tyre cancels
// sidewaysGrip (0..1) of the contact point's sliding speed every step.
// forwardFriction scales the drive and brake forces (1 = exactly torque /
// radius).
//
// Outputs: isGrounded() and the ground hit, compression (0..1) and rpm
// (the forward speed at the contact / (2 pi radius), per minute; kept while
// airborne).

Rigidbody* WheelCollider::attachedRigidbody() const {
    for (GameObject* o = gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void WheelCollider::onEnable() {
    if (PhysicsWorld* w = world().physics(); w && !registered) w->addWheel(*this);
}

void WheelCollider::onDisable() {
    if (PhysicsWorld* w = world().physics(); w && registered) w->removeWheel(*this);
    grounded_ = false;
}

void WheelCollider::onDestroy() { onDisable(); }

DL_COMPONENT(WheelCollider) {
    b.field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("spring", &WheelCollider::spring)
        .field("damper", &WheelCollider::damper)
        .field("targetPosition", &WheelCollider::targetPosition)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .field("sidewaysGrip", &WheelCollider::sidewaysGrip)
        .field("forwardFriction", &WheelCollider::forwardFriction)
        .field("center", &WheelCollider::center)
        .property<bool>(
            "isGrounded", [](const WheelCollider& w) { return w.isGrounded(); }, [](WheelCollider&, const bool&) {})
        .property<float>(
            "rpm", [](const WheelCollider& w) { return w.rpm(); }, [](WheelCollider&, const float&) {});
}

} // namespace dl
