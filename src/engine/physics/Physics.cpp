#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"

namespace dl::physics {

bool raycast(Engine& engine, const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
             std::uint32_t layerMask, bool hitTriggers) {
    PhysicsWorld* w = engine.physics();
    return w && w->raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

bool raycast(Engine& engine, const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t layerMask,
             bool hitTriggers) {
    RaycastHit ignored;
    return raycast(engine, origin, direction, maxDistance, ignored, layerMask, hitTriggers);
}

void setLayerCollision(Engine& engine, int a, int b, bool collide) {
    if (PhysicsWorld* w = engine.physics()) w->setLayerCollision(a, b, collide);
}

bool layersCollide(const Engine& engine, int a, int b) {
    PhysicsWorld* w = engine.physics();
    return w ? w->layersCollide(a, b) : true;
}

Vec3 gravity(const Engine& engine) {
    PhysicsWorld* w = engine.physics();
    return w ? w->gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

void setGravity(Engine& engine, const Vec3& g) {
    if (PhysicsWorld* w = engine.physics()) w->setGravity(g);
}

} // namespace dl::physics
