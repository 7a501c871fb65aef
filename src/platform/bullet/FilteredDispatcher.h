#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace dl {

class BulletWorld;

// Bullet skips pairs of two static or kinematic objects; we need those that
// involve a kinematic body or a trigger riding a body, for their contacts.
// The layer matrix is applied here, per step, so layer changes act at once.
class FilteredDispatcher : public btCollisionDispatcher {
public:
    FilteredDispatcher(btCollisionConfiguration* config, const BulletWorld& world)
        : btCollisionDispatcher(config), world_(world) {}
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;

private:
    const BulletWorld& world_;
};

} // namespace dl
