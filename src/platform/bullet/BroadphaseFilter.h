#pragma once
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace dl {

class BulletWorld;

// Keeps pairs that can never be reported out of the pair cache: two static
// colliders, and the parts of one body.
class BroadphaseFilter : public btOverlapFilterCallback {
public:
    explicit BroadphaseFilter(const BulletWorld& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    const BulletWorld& world_;
};

} // namespace dl
