#pragma once
#include <memory>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/core/Math.h"

namespace dl {

class Collider;

// Makes the Bullet shape of a collider at the given (absolute) lossy scale.
// Null for a collider kind without a shape.
class ShapeBuilder {
public:
    static std::unique_ptr<btCollisionShape> build(const Collider& collider, const Vec3& scale, float& volume);
};

} // namespace dl
