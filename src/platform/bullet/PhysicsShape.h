#pragma once
#include <cstdint>
#include <memory>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace dl {

class BulletWorld;
class PhysicsBody;

// The backend's side of one collider. A solid collider under a body is a
// child of the body's compound shape; a trigger under a body is an object of
// its own that rides along with the body; a collider without a body is a
// static object. The record outlives the collider's registration until the
// contacts that name it have been ended.
class PhysicsShape {
public:
    // Tags in btCollisionObject::getUserIndex() of the objects we make.
    static constexpr int kBodyObject = 1;
    static constexpr int kShapeObject = 2;

    BulletWorld* world = nullptr;
    Collider* collider = nullptr; // valid while !retired; then check `ref`
    Ref<Collider> ref;
    std::uint64_t uid = 0;        // creation order: stable contact ordering
    std::size_t index = 0;        // position in the world's live list
    std::size_t staticIndex = 0;  // and in its list of static colliders, while static

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // static or riding trigger; null inside a compound
    PhysicsBody* body = nullptr;
    Ref<GameObject> bodyObject;   // the body's object, for contact receivers
    Ref<Rigidbody> rigidbody;

    bool trigger = false;
    bool retired = false;  // no longer simulated
    bool silenced = false; // its object is going away: no more contacts
    float volume = 0.0f;
    Vec3 scale{1.0f};      // lossy scale the shape was built for

    // Under a body: pose relative to the body's object (centre included).
    Vec3 localPos{0.0f};
    Quat localRot = identityQuat();
    std::uint32_t stamp = 0; // pose versions last seen (see BulletWorld::stampOf)
    // While static: the world's structure version and bodies made when no
    // body was found above it (see BulletWorld::gainedBody).
    std::uint64_t bodylessVersion = ~0ull, bodylessBodies = 0;

    GameObject* gameObject() const { return collider->gameObject(); }
    int layer() const { return collider->gameObject()->layer(); }
    bool inCompound() const { return body && !object; }
};

} // namespace dl
