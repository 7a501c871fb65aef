#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace dl {

class Rigidbody;
class Collider;

struct WheelHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Collider* collider = nullptr;
    float distance = 0.0f;
};

// A ray-cast wheel that pushes the rigid body it belongs to (found on its
// object or a parent). Forward is the wheel object's +z, up its +y. The
// model (suspension, drive, brake, grip) is described in WheelCollider.cpp.
class WheelCollider : public Component {
public:
    float radius = 0.35f;
    float suspensionDistance = 0.3f;
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;   // rest point along the suspension, 0..1
    float motorTorque = 0.0f;      // newton metres
    float brakeTorque = 0.0f;
    float sidewaysGrip = 1.0f;     // 0 slides freely, 1 holds the line
    float forwardFriction = 1.0f;
    Vec3 center{0.0f};

    bool isGrounded() const { return grounded_; }
    bool getGroundHit(WheelHit& out) const {
        if (grounded_) out = hit_;
        return grounded_;
    }
    float rpm() const { return rpm_; }
    Rigidbody* attachedRigidbody() const;

    // Set by the backend each step.
    void setGround(bool grounded, const WheelHit& hit) {
        grounded_ = grounded;
        hit_ = hit;
    }
    void setRpm(float r) { rpm_ = r; }
    float compression = 0.0f; // current suspension travel used, 0..1, for visuals

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    bool registered = false; // set by the backend while it simulates this wheel

private:
    bool grounded_ = false;
    WheelHit hit_;
    float rpm_ = 0.0f;
};

} // namespace dl
