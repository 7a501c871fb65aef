#pragma once
#include <memory>

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include "engine/core/Ref.h"
#include "engine/physics/Joint.h"

namespace dl {

class PhysicsBody;

// The backend's side of one Joint: the Bullet constraint while both bodies
// are simulated, none while it waits for one of them.
class PhysicsJoint {
public:
    Joint* owner = nullptr;
    Ref<Joint> ref;
    PhysicsBody* a = nullptr; // the joint's own body
    PhysicsBody* b = nullptr; // the connected one; null: the world
    bool hadOther = false;    // was linked to a body (until rebuilt): then never to the world
    std::unique_ptr<btTypedConstraint> constraint;
};

} // namespace dl
