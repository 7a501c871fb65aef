#pragma once

namespace dl {

// The engine's view of the physics backend; the backend adds ray casts,
// bodies and colliders behind its own components.
class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    // Advances the simulation by one fixed step of `dt` seconds.
    virtual void step(float dt) = 0;
    // Reports contact and trigger enters, stays and exits of the last step.
    virtual void dispatchContacts() = 0;
};

} // namespace dl
