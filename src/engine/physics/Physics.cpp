/*
 * Free functions that forward ray casts, layer rules and gravity to the PhysicsWorld held by the
 * given World. The backend pointer is fetched again on each call and may be null; setters then
 * drop the value.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace dl::physics {

bool raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
             std::uint32_t layerMask, bool hitTriggers) {
    PhysicsWorld* w = world.physics();
    return w && w->raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

bool raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t layerMask,
             bool hitTriggers) {
    // The full overload needs somewhere to write its hit, and this caller wants only the yes or
    // no.
    RaycastHit ignored;
    return raycast(world, origin, direction, maxDistance, ignored, layerMask, hitTriggers);
}

void setLayerCollision(World& world, int a, int b, bool collide) {
    if (PhysicsWorld* w = world.physics()) w->setLayerCollision(a, b, collide);
}

bool layersCollide(const World& world, int a, int b) {
    PhysicsWorld* w = world.physics();
    // Without a backend, layers count as colliding, whatever was passed to setLayerCollision.
    return w ? w->layersCollide(a, b) : true;
}

Vec3 gravity(const World& world) {
    PhysicsWorld* w = world.physics();
    return w ? w->gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

void setGravity(World& world, const Vec3& g) {
    if (PhysicsWorld* w = world.physics()) w->setGravity(g);
}

} // namespace dl::physics
