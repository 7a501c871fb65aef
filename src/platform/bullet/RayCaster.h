#pragma once
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

class btCollisionShape;

namespace dl {

// Exact ray tests against single convex shapes. Bullet's own ray cast
// converges iteratively and drifts by millimetres on long boxes (a road
// kilometres long), which makes wheels jitter; boxes, balls, capsules and
// hulls with face data are solved in closed form here instead.
class RayCaster {
public:
    // Nearest entry of the ray from `from` along unit `dir` into the shape
    // placed at `where`, within `maxT`. Rays starting inside miss.
    // Returns false for a miss; `exact` is false for shapes this class does
    // not solve (the caller then asks Bullet).
    static bool intersect(const btCollisionShape& shape, const btTransform& where, const btVector3& from,
                          const btVector3& dir, float maxT, float& t, btVector3& normal, bool& exact);
};

} // namespace dl
