#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace dl {

class PhysicsShape;

// The backend's side of one Rigidbody. Bullet's body sits at the centre of
// mass; `com` is that point in the object's frame (rotation only).
class PhysicsBody {
public:
    Rigidbody* owner = nullptr;
    Ref<Rigidbody> ref;
    int depth = 0; // of the object in its hierarchy
    std::uint64_t uid = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<PhysicsShape*> shapes; // solid children and riding triggers

    // Component state the body was built from; compared every step so that
    // plain field writes take effect too.
    float mass = 1.0f;
    bool kinematic = false;
    int constraints = 0;
    bool autoCom = true;
    Vec3 comField{0.0f};
    Vec3 com{0.0f};
    bool massDirty = true;

    std::uint32_t stamp = 0; // pose versions of the object chain last seen

    // Accumulated until the next step.
    Vec3 force{0.0f};
    Vec3 torque{0.0f};
    Vec3 accel{0.0f};
    Vec3 angularAccel{0.0f};

    bool movePos = false, moveRot = false; // kinematic targets
    Vec3 targetPos{0.0f};
    Quat targetRot = identityQuat();

    // Velocities entering the last step, for contact relative velocities.
    btVector3 stepLinear{0, 0, 0};
    btVector3 stepAngular{0, 0, 0};

    bool dynamic() const { return !kinematic; }
};

} // namespace dl
