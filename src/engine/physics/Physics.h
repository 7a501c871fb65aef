#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace dl {

class World;
class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's object
    GameObject* root = nullptr;        // its root object
    Rigidbody* rigidbody = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

constexpr std::uint32_t kAllLayers = 0xffffffffu;

// Scene queries and layer rules of the running game's physics. Every call is
// safe without a physics backend: it then hits nothing.
namespace physics {

// Nearest hit along `direction` (normalised inside) within `maxDistance`;
// bit n of `layerMask` admits layer n. Triggers are hit only if asked for.
bool raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
             std::uint32_t layerMask = kAllLayers, bool hitTriggers = false);
bool raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance,
             std::uint32_t layerMask = kAllLayers, bool hitTriggers = false);

// Whether objects on layers a and b collide (and report contacts).
void setLayerCollision(World& world, int a, int b, bool collide);
bool layersCollide(const World& world, int a, int b);

Vec3 gravity(const World& world);
void setGravity(World& world, const Vec3& g);

} // namespace physics
} // namespace dl
