#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace dl {

class Collider;
class Joint;
class Rigidbody;
class WheelCollider;
struct RaycastHit;
enum class ForceMode;

// The engine's view of the physics backend. The components and the
// physics:: functions forward to it; game code never sees it directly.
class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    // Advances the simulation by one fixed step of `dt` seconds.
    virtual void step(float dt) = 0;
    // Reports contact and trigger enters, stays and exits of the last step.
    virtual void dispatchContacts() = 0;

    // Bodies, registered while their component is active and enabled.
    virtual void addBody(Rigidbody& body) = 0;
    virtual void removeBody(Rigidbody& body) = 0;
    // Mass, kinematic flag, constraints or centre of mass changed.
    virtual void bodyChanged(Rigidbody& body) = 0;
    virtual Vec3 velocity(const Rigidbody& body) const = 0;
    virtual void setVelocity(Rigidbody& body, const Vec3& v) = 0;
    virtual Vec3 angularVelocity(const Rigidbody& body) const = 0;
    virtual void setAngularVelocity(Rigidbody& body, const Vec3& w) = 0;
    virtual void addForce(Rigidbody& body, const Vec3& force, ForceMode mode) = 0;
    virtual void addForceAtPosition(Rigidbody& body, const Vec3& force, const Vec3& worldPoint, ForceMode mode) = 0;
    virtual void addTorque(Rigidbody& body, const Vec3& torque, ForceMode mode) = 0;
    // The body's object already holds the new pose; the body jumps there.
    virtual void teleport(Rigidbody& body) = 0;
    // Kinematic bodies travel to the pose during the next step; null keeps that part.
    virtual void moveKinematic(Rigidbody& body, const Vec3* position, const Quat* rotation) = 0;
    virtual Vec3 worldCenterOfMass(Rigidbody& body) = 0;

    // Colliders, registered while active and enabled.
    virtual void addCollider(Collider& collider) = 0;
    virtual void removeCollider(Collider& collider) = 0;
    // Size, trigger flag or centre changed.
    virtual void colliderChanged(Collider& collider) = 0;
    virtual Rigidbody* attachedBody(const Collider& collider) const = 0;

    virtual void addWheel(WheelCollider& wheel) = 0;
    virtual void removeWheel(WheelCollider& wheel) = 0;

    // Joints, registered while active and enabled; a joint links its bodies
    // as soon as both are simulated and lets go while either is not.
    virtual void addJoint(Joint& joint) = 0;
    virtual void removeJoint(Joint& joint) = 0;
    // Kind, anchor, axes or limits changed: relink at the current pose.
    virtual void jointChanged(Joint& joint) = 0;
    virtual bool jointLinked(const Joint& joint) const = 0;

    // Scene queries and rules; see physics:: in Physics.h.
    virtual bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                         std::uint32_t layerMask, bool hitTriggers) = 0;
    virtual void setLayerCollision(int a, int b, bool collide) = 0;
    virtual bool layersCollide(int a, int b) const = 0;
    virtual Vec3 gravity() const = 0;
    virtual void setGravity(const Vec3& g) = 0;
};

} // namespace dl
