#pragma once
#include <vector>

#include <LinearMath/btVector3.h>

#include "engine/core/Ref.h"

class btRigidBody;

namespace dl {

class BulletWorld;
class PhysicsShape;
class WheelCollider;

// The ray-cast wheel model; see the comment block in engine/WheelCollider.cpp.
// Runs after forces and drag have been integrated, before the Bullet step,
// and works on the body velocities with impulses.
class WheelSolver {
public:
    void solve(BulletWorld& world, std::vector<Ref<WheelCollider>>& wheels, float dt);

private:
    // A grounded wheel's contact in this step.
    struct Patch {
        WheelCollider* wheel;
        btRigidBody* body;
        const PhysicsShape* ground;
        btVector3 point, normal, r; // r: wheel centre relative to the centre of mass
        float compression;          // minus the relaxed point
        float mass;                 // effective mass along the normal
        float impulse;              // accumulated suspension impulse
    };
    std::vector<Patch> patches_;
};

} // namespace dl
