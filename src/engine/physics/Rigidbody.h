#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace dl {

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Freeze flags, combinable.
enum RigidbodyConstraints : std::uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class PhysicsBody; // the backend's side of a body

// A simulated body. Drag has the usual game meaning: each step
// v <- v / (1 + drag * dt), and the same for angular velocity.
class Rigidbody : public Component {
public:
    // Scene fields.
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float maxAngularVelocity = 0.0f;     // radians per second the body may spin at; 0: no limit
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = FreezeNone;        // RigidbodyConstraints bits
    Vec3 centerOfMass{0.0f};             // local space
    bool automaticCenterOfMass = true;   // false once centerOfMass is set by a scene or code

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;        // radians per second, world space
    void setAngularVelocity(const Vec3& w);
    float speed() const { return glm::length(velocity()); }

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    // Teleports: the body is at the new pose from the next step on.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    void movePosition(const Vec3& p);    // kinematic bodies: move there during the next step
    void moveRotation(const Quat& q);

    void setMass(float m);
    void setDrag(float d) { drag = d; }
    void setAngularDrag(float d) { angularDrag = d; }
    void setMaxAngularVelocity(float w) { maxAngularVelocity = w; }
    void setUseGravity(bool g);
    void setKinematic(bool k);
    void setConstraints(int c);
    void setCenterOfMass(const Vec3& local);
    Vec3 worldCenterOfMass() const;
    void wakeUp();

    // Backend link.
    PhysicsBody* body() const { return body_; }
    void setBody(PhysicsBody* b) { body_ = b; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    PhysicsBody* body_ = nullptr;
};

} // namespace dl
