#pragma once
// Physics on Bullet. Only this folder includes Bullet; this header keeps its
// types opaque so that the app can create the world without them.
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/bullet/LayerMatrix.h"

class btDefaultCollisionConfiguration;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btDbvtBroadphase;

namespace dl {

class Engine;
class GameObject;
class PhysicsBody;
class PhysicsJoint;
class PhysicsShape;
class BroadphaseFilter;
class FilteredDispatcher;
class ContactTracker;
class WheelSolver;

std::unique_ptr<PhysicsWorld> makeBulletWorld(Engine& engine);

// A ray query's nearest hit, in backend terms.
struct RayResult {
    PhysicsShape* shape = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

// The world behind the physics components. Each fixed step:
//   1. bodies pick up field changes, moved children and new mass properties;
//   2. poses moved by game code (Transform::poseVersion) are taken over:
//      dynamic bodies teleport, kinematic bodies travel there, static
//      colliders follow;
//   3. forces, gravity and drag are integrated into the velocities here
//      (Bullet's own gravity and damping stay off), then the wheels push;
//   4. one Bullet step of exactly dt;
//   5. dynamic bodies write their world pose back to their objects.
class BulletWorld final : public PhysicsWorld {
public:
    explicit BulletWorld(Engine& engine);
    ~BulletWorld() override;
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // PhysicsWorld.
    void step(float dt) override;
    void dispatchContacts() override;
    void addBody(Rigidbody& body) override;
    void removeBody(Rigidbody& body) override;
    void bodyChanged(Rigidbody& body) override;
    Vec3 velocity(const Rigidbody& body) const override;
    void setVelocity(Rigidbody& body, const Vec3& v) override;
    Vec3 angularVelocity(const Rigidbody& body) const override;
    void setAngularVelocity(Rigidbody& body, const Vec3& w) override;
    void addForce(Rigidbody& body, const Vec3& force, ForceMode mode) override;
    void addForceAtPosition(Rigidbody& body, const Vec3& force, const Vec3& worldPoint, ForceMode mode) override;
    void addTorque(Rigidbody& body, const Vec3& torque, ForceMode mode) override;
    void teleport(Rigidbody& body) override;
    void moveKinematic(Rigidbody& body, const Vec3* position, const Quat* rotation) override;
    Vec3 worldCenterOfMass(Rigidbody& body) override;
    void addCollider(Collider& collider) override;
    void removeCollider(Collider& collider) override;
    void colliderChanged(Collider& collider) override;
    Rigidbody* attachedBody(const Collider& collider) const override;
    void addWheel(WheelCollider& wheel) override;
    void removeWheel(WheelCollider& wheel) override;
    void addJoint(Joint& joint) override;
    void removeJoint(Joint& joint) override;
    void jointChanged(Joint& joint) override;
    bool jointLinked(const Joint& joint) const override;
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 std::uint32_t layerMask, bool hitTriggers) override;
    void setLayerCollision(int a, int b, bool collide) override;
    bool layersCollide(int a, int b) const override;
    Vec3 gravity() const override { return gravity_; }
    void setGravity(const Vec3& g) override { gravity_ = g; }

    // Applies a scene's "settings" block (see docs/scene-format.md).
    void applySettings(const nlohmann::json& settings);

    // For the backend's helpers.
    Engine& engine() const { return engine_; }
    btDiscreteDynamicsWorld& dynamics() const { return *world_; }
    FilteredDispatcher& dispatcher() const { return *dispatcher_; }
    const LayerMatrix& layers() const { return layers_; }
    // Broadphase rule: one side has a body, and they are not parts of one body.
    bool objectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
    // Layer rule for two objects; compounds are judged child by child instead.
    bool objectLayersCollide(const btCollisionObject* a, const btCollisionObject* b) const;
    bool shapesCollide(const PhysicsShape& a, const PhysicsShape& b) const;
    // The collider behind a contact or ray hit on `object` (child index for compounds).
    PhysicsShape* shapeAt(const btCollisionObject* object, int childIndex) const;
    // Nearest hit of colliders on `layerMask`, skipping `ignore`'s own colliders.
    bool castRay(const Vec3& origin, const Vec3& direction, float length, std::uint32_t layerMask, bool hitTriggers,
                 const PhysicsBody* ignore, RayResult& out);
    bool rayAdmits(const PhysicsShape& s, std::uint32_t layerMask, bool hitTriggers, const PhysicsBody* ignore) const;
    const std::vector<PhysicsBody*>& bodies() const { return bodyList_; }

    // Sum of the pose versions from `o` up to (not including) `stop`: any
    // change of a local pose on that chain, or a new parent, changes it.
    static std::uint32_t stampOf(const GameObject* o, const GameObject* stop = nullptr);

private:
    PhysicsShape* newShape(Collider& c);
    void retire(PhysicsShape* s);
    void buildShape(PhysicsShape& s);
    PhysicsBody* findBody(const Collider& c, const PhysicsBody* except) const;
    bool gainedBody(PhysicsShape& s);
    void attach(PhysicsShape& s, PhysicsBody* body);
    void detach(PhysicsShape& s);
    void addStaticObject(PhysicsShape& s);
    void placeStatic(PhysicsShape& s);
    void measureInBody(PhysicsShape& s, const PhysicsBody& b);
    void updateChild(PhysicsShape& s, const PhysicsBody& b);
    void placeRider(PhysicsShape& s, const PhysicsBody& b);
    void adopt(PhysicsBody& b, GameObject* o);
    void readBodyState(PhysicsBody& b);
    void applyBodyState(PhysicsBody& b);
    void applyMass(PhysicsBody& b);
    void addToWorld(PhysicsBody& b);
    void placeBody(PhysicsBody& b);
    void refreshAabbs();
    void syncBeforeStep(float dt);
    void integrate(float dt);
    void writeBack();
    void sortWriteOrder();
    void linkJoints();
    bool link(PhysicsJoint& j);
    void unlink(PhysicsJoint& j);
    void unlinkJointsOf(const PhysicsBody& b);

    Engine& engine_;
    std::shared_ptr<bool> alive_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<FilteredDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<BroadphaseFilter> filter_;
    std::unique_ptr<ContactTracker> contacts_;
    std::unique_ptr<WheelSolver> wheelSolver_;

    LayerMatrix layers_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};

    std::vector<std::unique_ptr<PhysicsBody>> bodyStore_;
    std::vector<PhysicsBody*> bodyList_;           // registration order
    std::vector<std::unique_ptr<PhysicsShape>> shapes_; // live colliders
    // The static ones among them, packed for the per-step check for moves.
    struct StaticEntry {
        GameObject* object;
        PhysicsShape* shape;
    };
    std::vector<StaticEntry> statics_;
    std::vector<std::unique_ptr<PhysicsShape>> retired_;
    std::vector<PhysicsBody*> writeOrder_;        // parents before children
    std::vector<PhysicsShape*> scratchShapes_;
    std::vector<const btCollisionObject*> rayCandidates_;
    std::vector<Ref<WheelCollider>> wheels_;      // registration order
    std::vector<std::unique_ptr<PhysicsJoint>> joints_;
    std::size_t waitingJoints_ = 0;               // registered but not linked
    std::uint64_t nextUid_ = 1;
    std::uint64_t bodiesMade_ = 0;
    bool aabbsStale_ = false;
    friend class ContactTracker;
};

} // namespace dl
