/*
 * Simulates the engine's rigidbodies, colliders, joints and wheels with Bullet. A collider becomes
 * a child of its body's compound, a trigger object that follows its body, or a static object of
 * its own. step() carries transforms and changed fields into Bullet, integrates forces, solves the
 * wheels, lets Bullet resolve contacts and joints, and writes the poses back. Stamps summed from
 * transform versions show what game code moved in between. dispatchContacts() then runs the
 * contact tracker and frees the shapes retired so far.
 */
#include "platform/bullet/BulletWorld.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "platform/bullet/BroadphaseFilter.h"
#include "platform/bullet/BulletMath.h"
#include "platform/bullet/ContactTracker.h"
#include "platform/bullet/FilteredDispatcher.h"
#include "platform/bullet/PhysicsBody.h"
#include "platform/bullet/PhysicsJoint.h"
#include "platform/bullet/PhysicsShape.h"
#include "platform/bullet/RayCaster.h"
#include "platform/bullet/ShapeBuilder.h"
#include "platform/bullet/WheelSolver.h"

namespace dl {

namespace {

// Bullet treats a mass of 0 as immovable, so a dynamic body is given at least this much.
constexpr float kMinMass = 1e-7f;
constexpr float kMaxRayLength = 1e5f;
constexpr float kFriction = 0.5f;
const Vec3 kDefaultGravity(0.0f, -9.81f, 0.0f);

// Children of a compound carry their own layers; Bullet asks per child pair.
bool childPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<const PhysicsShape*>(s0->getUserPointer());
    auto* b = static_cast<const PhysicsShape*>(s1->getUserPointer());
    if (!a || !b) return true;
    return a->world->shapesCollide(*a, *b);
}

// A mirrored object has a negative scale; shapes are built from sizes, so the sign is dropped.
Vec3 absScale(const GameObject& o) { return glm::abs(o.transform().lossyScale()); }

// From the transform, which game code may have moved since the last step.
Vec3 comFromTransform(const PhysicsBody& b) {
    const Transform& t = b.owner->transform();
    return t.position() + t.rotation() * b.com;
}

// 0 for an object without a parent, 1 for its child and so on; sortWriteOrder() sorts by it.
int depthOf(const GameObject* o) {
    int d = 0;
    for (const GameObject* p = o->parent(); p; p = p->parent()) ++d;
    return d;
}

template <class T>
void eraseValue(std::vector<T>& v, const T& x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

// Collects the objects whose bounds the ray crosses.
struct RayCandidates : btBroadphaseRayCallback {
    explicit RayCandidates(std::vector<const btCollisionObject*>& o) : out(o) {}
    std::vector<const btCollisionObject*>& out;
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

} // namespace

std::unique_ptr<PhysicsWorld> makeBulletWorld(Engine& engine) { return std::make_unique<BulletWorld>(engine); }

BulletWorld::BulletWorld(Engine& engine) : engine_(engine), alive_(std::make_shared<bool>(true)) {
    // Both callbacks are globals of Bullet, shared by all worlds. That works because
    // childPairFilter() finds the world through the shape itself.
    gCompoundChildShapePairCallback = childPairFilter;
    gCompoundCompoundChildShapePairCallback = childPairFilter;
    // A race has a few dozen touching pairs: Bullet's default pools (4096 of
    // each) reserve megabytes up front. Past a pool it allocates as it goes.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<FilteredDispatcher>(config_.get(), *this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(btVector3(0, 0, 0)); // integrated by us, per body
    // Static colliders sleep and are refreshed only when moved.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<BroadphaseFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    contacts_ = std::make_unique<ContactTracker>(*this);
    wheelSolver_ = std::make_unique<WheelSolver>();

    bodyList_.reserve(64);
    writeOrder_.reserve(64);
    shapes_.reserve(1024);
    statics_.reserve(1024);
    retired_.reserve(64);
    scratchShapes_.reserve(64);
    rayCandidates_.reserve(256);
    wheels_.reserve(16);

    // The callback can stay in the scene manager's list after this world is gone. The destructor
    // resets alive_, so the weak pointer then fails to lock and `this` is not touched.
    std::weak_ptr<bool> alive = alive_;
    engine.scenes().onLoaded.push_back([this, alive](const std::string&, const nlohmann::json& settings) {
        if (alive.lock()) applySettings(settings);
    });
}

// The order matters: constraints leave before the bodies they refer to, and objects leave the
// Bullet world before the world and then their own storage are freed. The refs are checked because
// a component may have died before its link is cleared.
BulletWorld::~BulletWorld() {
    alive_.reset();
    for (auto& j : joints_) {
        if (j->constraint) world_->removeConstraint(j->constraint.get());
        if (Joint* c = j->ref.get()) c->setJoint(nullptr);
    }
    joints_.clear();
    // Components that are still alive (the world replaced mid-game) lose their links.
    for (auto& s : shapes_) {
        if (Collider* c = s->ref.get()) c->setShape(nullptr);
        if (s->object) world_->removeCollisionObject(s->object.get());
    }
    for (auto& b : bodyStore_) {
        if (Rigidbody* rb = b->ref.get()) rb->setBody(nullptr);
        world_->removeRigidBody(b->body.get());
    }
    for (auto& w : wheels_)
        if (WheelCollider* wc = w.get()) wc->registered = false;
    contacts_.reset();
    world_.reset();
    shapes_.clear();
    retired_.clear();
    bodyStore_.clear();
}

// ---------------------------------------------------------------- settings

void BulletWorld::applySettings(const nlohmann::json& settings) {
    // Reset before anything is read, so a scene without a physics section gets the defaults and
    // not the previous scene's values.
    layers_.reset();
    gravity_ = kDefaultGravity;
    if (!settings.is_object()) return;
    auto it = settings.find("physics");
    if (it == settings.end()) return;
    const nlohmann::json& p = *it;
    if (!p.is_object()) {
        log().error("scene settings: \"physics\" must be an object");
        return;
    }
    for (auto f = p.begin(); f != p.end(); ++f) {
        const auto& key = f.key();
        const auto& v = f.value();
        if (key == "gravity") {
            if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
                gravity_ = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
            else
                log().error("scene settings: physics.gravity must be [x, y, z]");
        } else if (key == "ignoreLayerPairs") {
            if (!v.is_array()) {
                log().error("scene settings: physics.ignoreLayerPairs must be a list of [a, b] pairs");
                continue;
            }
            for (const auto& pair : v) {
                // The types are checked before get<int>(), which throws on a value of the wrong
                // kind. A bad pair is logged and skipped, and the rest of the list still applies.
                bool ok = pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() &&
                          pair[1].is_number_integer();
                int a = ok ? pair[0].get<int>() : -1, b = ok ? pair[1].get<int>() : -1;
                if (!ok || a < 0 || a > 31 || b < 0 || b > 31) {
                    log().error("scene settings: physics.ignoreLayerPairs: {} is not a pair of layers 0..31",
                                pair.dump());
                    continue;
                }
                layers_.set(a, b, false);
            }
        } else {
            log().warn("scene settings: physics.{} is not a physics setting", key);
        }
    }
}

void BulletWorld::setLayerCollision(int a, int b, bool collide) { layers_.set(a, b, collide); }
bool BulletWorld::layersCollide(int a, int b) const { return layers_.collide(a, b); }

// ---------------------------------------------------------------- rules

std::uint32_t BulletWorld::stampOf(const GameObject* o, const GameObject* stop) {
    // Adds up the pose versions from `o` up to, but not including, `stop`. The added 1 makes the
    // length of the chain count too: three objects at version 0 give 3, two give 2. The multiplier
    // is odd, so a change of one version changes the sum even as it wraps around. Without `stop`
    // the walk goes up to the root.
    std::uint32_t sum = 0;
    for (; o && o != stop; o = o->parent()) sum += o->transform().poseVersion() * 2654435761u + 1u;
    return sum;
}

bool BulletWorld::objectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
    auto bodyOf = [](const btCollisionObject* o, bool& known) -> const PhysicsBody* {
        known = true;
        if (o->getUserIndex() == PhysicsShape::kBodyObject) return static_cast<const PhysicsBody*>(o->getUserPointer());
        if (o->getUserIndex() == PhysicsShape::kShapeObject)
            return static_cast<const PhysicsShape*>(o->getUserPointer())->body;
        known = false;
        return nullptr;
    };
    bool ka = false, kb = false;
    const PhysicsBody* ba = bodyOf(a, ka);
    const PhysicsBody* bb = bodyOf(b, kb);
    // Objects that carry neither of the two user indices are not ours, and no pair is made with
    // them.
    if (!ka || !kb) return false;
    if (!ba && !bb) return false; // two static colliders are never reported
    // A static collider has a null body, so static against body passes. A trigger and the compound
    // of its own body compare equal and are kept apart.
    return ba != bb;
}

bool BulletWorld::objectLayersCollide(const btCollisionObject* a, const btCollisionObject* b) const {
    if (a->getUserIndex() != PhysicsShape::kShapeObject || b->getUserIndex() != PhysicsShape::kShapeObject)
        return true; // compounds: per child, in childPairFilter
    return shapesCollide(*static_cast<const PhysicsShape*>(a->getUserPointer()),
                         *static_cast<const PhysicsShape*>(b->getUserPointer()));
}

bool BulletWorld::shapesCollide(const PhysicsShape& a, const PhysicsShape& b) const {
    return layers_.collide(a.layer(), b.layer());
}

PhysicsShape* BulletWorld::shapeAt(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() == PhysicsShape::kShapeObject)
        return static_cast<PhysicsShape*>(object->getUserPointer());
    if (object->getUserIndex() != PhysicsShape::kBodyObject) return nullptr;
    const auto* b = static_cast<const PhysicsBody*>(object->getUserPointer());
    const btCompoundShape* c = b->compound.get();
    int n = c->getNumChildShapes();
    // An index outside the children is accepted only when there is a single child, as the answer
    // is then unambiguous; otherwise the caller gets null.
    if (childIndex < 0 || childIndex >= n) {
        if (n != 1) return nullptr;
        childIndex = 0;
    }
    return static_cast<PhysicsShape*>(c->getChildShape(childIndex)->getUserPointer());
}

// ---------------------------------------------------------------- colliders

PhysicsShape* BulletWorld::newShape(Collider& c) {
    auto s = std::make_unique<PhysicsShape>();
    s->world = this;
    s->collider = &c;
    s->ref = &c;
    s->uid = nextUid_++;
    s->trigger = c.isTrigger;
    // The shape's slot in shapes_, which retire() uses to remove it without a search.
    s->index = shapes_.size();
    PhysicsShape* raw = s.get();
    shapes_.push_back(std::move(s));
    return raw;
}

// Removes the shape by moving the last one into its slot: with five shapes, retiring slot 1 puts
// shape 4 there and corrects its index. The retired shape is not freed yet. It stays in retired_
// until dispatchContacts() has run the tracker, and the flag hides it from rays meanwhile.
void BulletWorld::retire(PhysicsShape* s) {
    s->retired = true;
    std::size_t i = s->index;
    std::unique_ptr<PhysicsShape> owned = std::move(shapes_[i]);
    if (i + 1 != shapes_.size()) {
        shapes_[i] = std::move(shapes_.back());
        shapes_[i]->index = i;
    }
    shapes_.pop_back();
    retired_.push_back(std::move(owned));
}

void BulletWorld::buildShape(PhysicsShape& s) {
    // The scale is recorded along with the geometry; syncBeforeStep() compares against it to tell
    // a rescaled collider, which needs a rebuild, from one that only moved.
    s.scale = absScale(*s.gameObject());
    s.trigger = s.collider->isTrigger;
    s.shape = ShapeBuilder::build(*s.collider, s.scale, s.volume);
    // The way back from a Bullet shape to ours: childPairFilter(), shapeAt() and castRay() all
    // read this pointer.
    if (s.shape) s.shape->setUserPointer(&s);
}

// Walks up from the collider's own object and returns the nearest registered body. A Rigidbody
// component without a body is passed over, and so is `except` when given.
PhysicsBody* BulletWorld::findBody(const Collider& c, const PhysicsBody* except) const {
    for (GameObject* o = c.gameObject(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb->body() && rb->body() != except) return rb->body();
    return nullptr;
}

bool BulletWorld::gainedBody(PhysicsShape& s) {
    // A body appears above a static collider only with a change of structure
    // (a new parent, a rigidbody added or enabled) or a body made since the
    // last look; spinning coins would otherwise walk their parents every step.
    const std::uint64_t version = s.gameObject()->world().structureVersion();
    if (s.bodylessVersion == version && s.bodylessBodies == bodiesMade_) return false;
    if (findBody(*s.collider, nullptr)) return true;
    // Only "no body" is remembered. A found body leads to a rebuild in the caller, which attaches
    // the shape and takes it off the static list.
    s.bodylessVersion = version;
    s.bodylessBodies = bodiesMade_;
    return false;
}

// Stores the collider's pose relative to the body's position and rotation, without the body's
// scale, as the world-space point already contains it. The stamp stops below the body's object, so
// moving the body alone does not make its colliders look moved.
void BulletWorld::measureInBody(PhysicsShape& s, const PhysicsBody& b) {
    const Transform& bt = b.owner->transform();
    const Transform& ct = s.gameObject()->transform();
    Quat inv = glm::conjugate(bt.rotation());
    s.localPos = inv * (ct.transformPoint(s.collider->center) - bt.position());
    s.localRot = glm::normalize(inv * ct.rotation());
    s.stamp = stampOf(s.gameObject(), b.owner->gameObject());
}

// A Bullet body has its origin at the centre of mass, so children are placed relative to that. A
// collider at localPos y 0.5 under a com of y 0.2 sits at 0.3 in the compound.
static btTransform childTransform(const PhysicsShape& s, const PhysicsBody& b) {
    return toBt(s.localPos - b.com, s.localRot);
}

// Reads the body's pose from Bullet, not from the transform, so the body has to be placed first.
void BulletWorld::placeRider(PhysicsShape& s, const PhysicsBody& b) {
    s.object->setWorldTransform(b.body->getCenterOfMassTransform() * childTransform(s, b));
}

void BulletWorld::updateChild(PhysicsShape& s, const PhysicsBody& b) {
    if (s.object) {
        placeRider(s, b);
        return;
    }
    btCompoundShape& c = *b.compound;
    for (int i = 0; i < c.getNumChildShapes(); ++i)
        if (c.getChildShape(i) == s.shape.get()) {
            // The last argument recomputes the compound's local bounds, which would otherwise
            // still enclose the child's old place.
            c.updateChildTransform(i, childTransform(s, b), true);
            return;
        }
}

void BulletWorld::placeStatic(PhysicsShape& s) {
    const Transform& t = s.gameObject()->transform();
    s.object->setWorldTransform(toBt(t.transformPoint(s.collider->center), t.rotation()));
}

void BulletWorld::addStaticObject(PhysicsShape& s) {
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    // Still a solid contact when it does not push: only triggers are reported as such.
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                        (s.trigger || !s.collider->pushes ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o.setUserIndex(PhysicsShape::kShapeObject);
    o.setUserPointer(&s);
    o.setFriction(kFriction);
    placeStatic(s);
    world_->addCollisionObject(&o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    // Asleep, the object is skipped when Bullet refreshes bounds, so whoever moves it must call
    // updateSingleAabb(), as syncBeforeStep() does.
    o.forceActivationState(ISLAND_SLEEPING);
    s.stamp = stampOf(s.gameObject());
    // Remembers the slot in statics_, so that detach() can remove the entry by swapping in the
    // last one.
    s.staticIndex = statics_.size();
    statics_.push_back({s.gameObject(), &s});
}

void BulletWorld::attach(PhysicsShape& s, PhysicsBody* b) {
    s.body = b;
    if (!b) {
        s.bodyObject.reset();
        s.rigidbody.reset();
        addStaticObject(s);
        return;
    }
    s.bodyObject = b->owner->gameObject();
    s.rigidbody = b->owner;
    measureInBody(s, *b);
    if (s.trigger) {
        // Compound children cannot be triggers; this one rides along instead.
        s.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *s.object;
        o.setCollisionShape(s.shape.get());
        o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.setUserIndex(PhysicsShape::kShapeObject);
        o.setUserPointer(&s);
        placeRider(s, *b);
        world_->addCollisionObject(&o, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
        // Kept awake so that Bullet refreshes its bounds each step while it follows the body.
        o.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b->compound->addChildShape(childTransform(s, *b), s.shape.get());
        // A new solid child shifts the centre of mass and the inertia. The work is left to the
        // next applyMass(), so several colliders added in a row cost one recomputation. Triggers
        // carry no mass and skip this.
        b->massDirty = true;
    }
    b->shapes.push_back(&s);
}

// Undoes attach() for each of its three forms: a trigger object on a body, a compound child, or a
// static object. The shape's geometry must still be the one Bullet was given, because the compound
// finds the child by that pointer.
void BulletWorld::detach(PhysicsShape& s) {
    if (PhysicsBody* b = s.body) {
        eraseValue(b->shapes, &s);
        if (s.object) {
            world_->removeCollisionObject(s.object.get());
            s.object.reset();
        } else {
            b->compound->removeChildShape(s.shape.get());
            b->massDirty = true;
        }
        s.body = nullptr;
    } else if (s.object) {
        world_->removeCollisionObject(s.object.get());
        s.object.reset();
        std::size_t i = s.staticIndex;
        if (i + 1 != statics_.size()) {
            statics_[i] = statics_.back();
            statics_[i].shape->staticIndex = i;
        }
        statics_.pop_back();
    }
}

void BulletWorld::addCollider(Collider& c) {
    if (c.shape() || !c.gameObject()) return;
    float volume = 0.0f;
    // A trial build at unit scale asks only whether the collider has geometry, before any record
    // is made for it.
    if (!ShapeBuilder::build(c, Vec3(1.0f), volume)) return; // no geometry: nothing to simulate
    PhysicsShape* s = newShape(c);
    buildShape(*s);
    c.setShape(s);
    attach(*s, findBody(c, nullptr));
    aabbsStale_ = true;
}

void BulletWorld::removeCollider(Collider& c) {
    PhysicsShape* s = c.shape();
    if (!s) return;
    detach(*s);
    c.setShape(nullptr);
    retire(s);
}

void BulletWorld::colliderChanged(Collider& c) {
    PhysicsShape* s = c.shape();
    if (!s) return;
    // Has to come before buildShape(), which replaces the geometry that Bullet still refers to
    // until the shape is detached.
    detach(*s);
    buildShape(*s);
    attach(*s, findBody(c, nullptr));
    aabbsStale_ = true;
}

Rigidbody* BulletWorld::attachedBody(const Collider& c) const {
    const PhysicsShape* s = c.shape();
    return s && s->body ? s->body->owner : nullptr;
}

// ---------------------------------------------------------------- bodies

void BulletWorld::readBodyState(PhysicsBody& b) {
    // Takes a snapshot of the component's fields. applyBodyState() compares the fields with it
    // later to find out what has changed.
    const Rigidbody& rb = *b.owner;
    b.mass = rb.mass;
    b.kinematic = rb.isKinematic;
    b.constraints = rb.constraints;
    b.autoCom = rb.automaticCenterOfMass;
    b.comField = rb.centerOfMass;
}

// Turns the freeze bits into factors of 0 or 1 per world axis. The current velocities are
// multiplied too, or a frozen axis would keep the speed it had: with FreezePositionX, (3, 0, 20)
// becomes (0, 0, 20).
static void applyConstraints(btRigidBody& body, int c) {
    body.setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1,
                                   (c & FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1,
                                    (c & FreezeRotationZ) ? 0 : 1));
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
}

void BulletWorld::addToWorld(PhysicsBody& b) {
    btRigidBody& body = *b.body;
    // A body with mass 0 is flagged static by Bullet. The flag is cleared before the body is
    // added, because Bullet would otherwise file it with the sleeping static objects and a
    // kinematic body would not be tracked as moving.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    world_->addRigidBody(&body, b.kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter,
                         btBroadphaseProxy::AllFilter);
    body.setGravity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
}

// Moves the Bullet body to where the object stands. The body's origin is the centre of mass, so
// the rotated com is added; writeBack() subtracts it again.
void BulletWorld::placeBody(PhysicsBody& b) {
    const Transform& t = b.owner->transform();
    Quat q = t.rotation();
    b.body->setCenterOfMassTransform(toBt(t.position() + q * b.com, q));
}

void BulletWorld::applyMass(PhysicsBody& b) {
    const Rigidbody& rb = *b.owner;
    btRigidBody& body = *b.body;
    float totalVolume = 0.0f;
    int solids = 0;
    // Only solid children count. A shape with an object of its own is a trigger and takes no part
    // in mass, centre or inertia.
    for (const PhysicsShape* s : b.shapes)
        if (!s->object) {
            totalVolume += s->volume;
            ++solids;
        }

    Vec3 com = rb.centerOfMass;
    if (rb.automaticCenterOfMass) {
        com = Vec3(0.0f);
        if (solids > 0) {
            // The centre is the volume-weighted mean: volumes 1 and 3 at heights 0 and 1 give
            // 0.75. If the volumes add up to nothing, each solid gets an equal share.
            for (const PhysicsShape* s : b.shapes)
                if (!s->object) com += s->localPos * (totalVolume > 0.0f ? s->volume / totalVolume : 1.0f / solids);
        }
    }
    // A new centre changes the body's origin but must not move the object. The body is placed
    // again from the transform with its velocities kept, and the children are shifted because
    // their poses are relative to the centre.
    if (com != b.com) {
        b.com = com;
        btVector3 v = body.getLinearVelocity(), w = body.getAngularVelocity();
        placeBody(b);
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
        b.stamp = stampOf(b.owner->gameObject());
        for (PhysicsShape* s : b.shapes) updateChild(*s, b);
    }

    float m = b.kinematic ? 0.0f : std::max(rb.mass, kMinMass);
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        if (solids == 0) {
            // Two fifths of m times r squared, with r 0.5, is 0.1 m: a body of mass 2 without
            // solids gets 0.2 on each axis.
            float i = 0.1f * m; // a solid ball of radius 0.5
            inertia = btVector3(i, i, i);
        } else {
            btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
            for (const PhysicsShape* s : b.shapes) {
                if (s->object) continue;
                float mi = m * (totalVolume > 0.0f ? s->volume / totalVolume : 1.0f / solids);
                btVector3 li;
                s->shape->calculateLocalInertia(mi, li);
                btMatrix3x3 r(toBt(s->localRot));
                btMatrix3x3 diag(li.x(), 0, 0, 0, li.y(), 0, 0, 0, li.z());
                // Each solid's own inertia is turned into the body's axes, then moved from its
                // centre to the common one by the parallel axis theorem. A part of mass 2 that
                // lies 1 away along x adds nothing more about x, but 2 about y and 2 about z.
                btMatrix3x3 ic = r * diag * r.transpose();
                btVector3 d = toBt(s->localPos - b.com);
                btScalar dd = d.dot(d);
                for (int row = 0; row < 3; ++row)
                    for (int col = 0; col < 3; ++col)
                        sum[row][col] += ic[row][col] + mi * ((row == col ? dd : 0) - d[row] * d[col]);
            }
            // Bullet takes three values along the body's axes, so only the diagonal of the sum is
            // used.
            inertia = btVector3(sum[0][0], sum[1][1], sum[2][2]);
        }
    }
    body.setMassProps(m, inertia);
    // setMassProps() with mass 0 marks the body static again; a kinematic body must not carry that
    // flag.
    if (b.kinematic) body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    applyConstraints(body, b.constraints);
    // integrate() and the impulses read the world-space inverse inertia, which is derived here
    // from the new values and the current rotation.
    body.updateInertiaTensor();
    b.massDirty = false;
}

// Brings the Bullet body in line with the component's public fields. It runs on bodyChanged() and
// before each step, so a field written directly takes effect at the next step at the latest. The
// centre is compared with comField, the value as set, because b.com may hold the computed one.
void BulletWorld::applyBodyState(PhysicsBody& b) {
    const Rigidbody& rb = *b.owner;
    bool kinematicChanged = rb.isKinematic != b.kinematic;
    bool constraintsChanged = rb.constraints != b.constraints;
    if (rb.mass != b.mass || rb.automaticCenterOfMass != b.autoCom || rb.centerOfMass != b.comField)
        b.massDirty = true;
    readBodyState(b);
    if (kinematicChanged) {
        // The collision group is chosen when a body is added, so a change of mode means taking it
        // out and adding it again.
        world_->removeRigidBody(b.body.get());
        // Start the new mode from rest, where the object stands now.
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        placeBody(b);
        addToWorld(b);
        b.massDirty = true;
    }
    // applyMass() ends by applying the constraints, so they need separate handling only when the
    // mass is unchanged.
    if (b.massDirty)
        applyMass(b);
    else if (constraintsChanged)
        applyConstraints(*b.body, b.constraints);
}

// Goes through the whole subtree and takes over the colliders whose nearest body is now `b`. Those
// below another registered body in between stay with it.
void BulletWorld::adopt(PhysicsBody& b, GameObject* o) {
    for (const auto& comp : o->components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()))
            if (PhysicsShape* s = c->shape(); s && s->body != &b && findBody(*c, nullptr) == &b) {
                detach(*s);
                attach(*s, &b);
            }
    for (GameObject* child : o->children()) adopt(b, child);
}

void BulletWorld::sortWriteOrder() {
    // Parents come before children: writing a parent's transform carries its children along, so a
    // child body's own pose has to be written afterwards.
    writeOrder_ = bodyList_;
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const PhysicsBody* x, const PhysicsBody* y) { return x->depth < y->depth; });
}

void BulletWorld::addBody(Rigidbody& rb) {
    if (rb.body() || !rb.gameObject()) return;
    auto owned = std::make_unique<PhysicsBody>();
    PhysicsBody& b = *owned;
    b.owner = &rb;
    b.ref = &rb;
    b.uid = nextUid_++;
    b.depth = depthOf(rb.gameObject());
    readBodyState(b);
    b.compound = std::make_unique<btCompoundShape>(true, 4);
    btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0.0f : std::max(b.mass, kMinMass), nullptr,
                                                  b.compound.get(), btVector3(1, 1, 1));
    info.m_friction = kFriction;
    // Damping is left at zero because integrate() applies the drag itself; a value here would slow
    // the body twice.
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(PhysicsShape::kBodyObject);
    b.body->setUserPointer(&b);
    b.body->setSleepingThresholds(0, 0);
    // No gyroscopic term: spins keep their rate, as the game expects.
    b.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    // Set before adopt(), since findBody() recognises only rigidbodies that already have their
    // body.
    rb.setBody(&b);
    placeBody(b);
    addToWorld(b);
    bodyList_.push_back(&b);
    bodyStore_.push_back(std::move(owned));
    // Makes gainedBody() look again for colliders it remembers as having no body above them.
    ++bodiesMade_;
    sortWriteOrder();
    adopt(b, rb.gameObject());
    // Replaces the unit inertia from the construction info, now that the adopted colliders are
    // known.
    applyMass(b);
    b.stamp = stampOf(rb.gameObject());
    aabbsStale_ = true;
}

void BulletWorld::removeBody(Rigidbody& rb) {
    PhysicsBody* b = rb.body();
    if (!b) return;
    // Cleared first, so that findBody() below no longer returns this body for its former
    // colliders.
    rb.setBody(nullptr);
    unlinkJointsOf(*b);
    // A copy, because detach() erases from b->shapes while the loop runs.
    std::vector<PhysicsShape*> moving = b->shapes;
    for (PhysicsShape* s : moving) detach(*s);
    world_->removeRigidBody(b->body.get());
    // The colliders outlive the body: each goes to the next body up the hierarchy or becomes
    // static when there is none.
    for (PhysicsShape* s : moving) attach(*s, findBody(*s->collider, nullptr));
    eraseValue(bodyList_, b);
    for (auto it = bodyStore_.begin(); it != bodyStore_.end(); ++it)
        if (it->get() == b) {
            bodyStore_.erase(it);
            break;
        }
    sortWriteOrder();
}

void BulletWorld::bodyChanged(Rigidbody& rb) {
    if (PhysicsBody* b = rb.body()) applyBodyState(*b);
}

Vec3 BulletWorld::velocity(const Rigidbody& rb) const {
    const PhysicsBody* b = rb.body();
    return b ? toVec3(b->body->getLinearVelocity()) : Vec3(0.0f);
}

void BulletWorld::setVelocity(Rigidbody& rb, const Vec3& v) {
    // The factor is 0 on frozen axes, so a velocity set by game code cannot break a constraint.
    if (PhysicsBody* b = rb.body()) b->body->setLinearVelocity(toBt(v) * b->body->getLinearFactor());
}

Vec3 BulletWorld::angularVelocity(const Rigidbody& rb) const {
    const PhysicsBody* b = rb.body();
    return b ? toVec3(b->body->getAngularVelocity()) : Vec3(0.0f);
}

void BulletWorld::setAngularVelocity(Rigidbody& rb, const Vec3& w) {
    if (PhysicsBody* b = rb.body()) b->body->setAngularVelocity(toBt(w) * b->body->getAngularFactor());
}

// Force and Acceleration add up until integrate() uses them in the next step; the other two modes
// change the velocity at once. An impulse of 10 on a mass of 2 adds 5 to the speed, while a
// velocity change of 10 adds 10. Kinematic bodies ignore them all.
void BulletWorld::addForce(Rigidbody& rb, const Vec3& f, ForceMode mode) {
    PhysicsBody* b = rb.body();
    if (!b || b->kinematic) return;
    btRigidBody& body = *b->body;
    switch (mode) {
    case ForceMode::Force: b->force += f; break;
    case ForceMode::Acceleration: b->accel += f; break;
    case ForceMode::Impulse:
        body.setLinearVelocity(body.getLinearVelocity() + toBt(f) * body.getInvMass() * body.getLinearFactor());
        break;
    case ForceMode::VelocityChange:
        body.setLinearVelocity(body.getLinearVelocity() + toBt(f) * body.getLinearFactor());
        break;
    }
}

void BulletWorld::addForceAtPosition(Rigidbody& rb, const Vec3& f, const Vec3& point, ForceMode mode) {
    PhysicsBody* b = rb.body();
    if (!b || b->kinematic) return;
    // The lever arm is measured from the centre of mass, so pending mass changes have to be
    // applied first.
    if (b->massDirty) applyMass(*b);
    btRigidBody& body = *b->body;
    btVector3 r = toBt(point - comFromTransform(*b));
    // The mass is recovered from its inverse. The two modes that ignore mass multiply by it, so
    // that the later division cancels out while the torque still sees a real force.
    float m = body.getInvMass() > 0 ? 1.0f / body.getInvMass() : 0.0f;
    switch (mode) {
    case ForceMode::Force:
        b->force += f;
        b->torque += toVec3(r.cross(toBt(f)));
        break;
    case ForceMode::Acceleration:
        b->force += f * m;
        b->torque += toVec3(r.cross(toBt(f * m)));
        break;
    case ForceMode::Impulse: body.applyImpulse(toBt(f), r); break;
    case ForceMode::VelocityChange: body.applyImpulse(toBt(f * m), r); break;
    }
}

// Here too the first two modes wait for integrate(). Acceleration and VelocityChange leave the
// inertia out, so the same value turns a light and a heavy body alike.
void BulletWorld::addTorque(Rigidbody& rb, const Vec3& t, ForceMode mode) {
    PhysicsBody* b = rb.body();
    if (!b || b->kinematic) return;
    btRigidBody& body = *b->body;
    switch (mode) {
    case ForceMode::Force: b->torque += t; break;
    case ForceMode::Acceleration: b->angularAccel += t; break;
    case ForceMode::Impulse: body.applyTorqueImpulse(toBt(t)); break;
    case ForceMode::VelocityChange:
        body.setAngularVelocity(body.getAngularVelocity() + toBt(t) * body.getAngularFactor());
        break;
    }
}

// Takes the new pose from the transform at once instead of at the next step. Speeds are kept, and
// a pending kinematic move is dropped because it would pull the body away again. The fresh stamp
// keeps syncBeforeStep() from treating this as another move.
void BulletWorld::teleport(Rigidbody& rb) {
    PhysicsBody* b = rb.body();
    if (!b) return;
    btVector3 v = b->body->getLinearVelocity(), w = b->body->getAngularVelocity();
    placeBody(*b);
    if (!b->kinematic) {
        b->body->setLinearVelocity(v);
        b->body->setAngularVelocity(w);
    }
    b->movePos = b->moveRot = false;
    b->stamp = stampOf(rb.gameObject());
    for (PhysicsShape* s : b->shapes)
        if (s->object) placeRider(*s, *b);
    aabbsStale_ = true;
}

// Only records the target, and either part may be null. syncBeforeStep() gives it to Bullet as the
// pose to reach in the step, and writeBack() puts it on the transform and clears it.
void BulletWorld::moveKinematic(Rigidbody& rb, const Vec3* p, const Quat* q) {
    PhysicsBody* b = rb.body();
    if (!b) return;
    if (p) {
        b->movePos = true;
        b->targetPos = *p;
    }
    if (q) {
        b->moveRot = true;
        b->targetRot = glm::normalize(*q);
    }
}

Vec3 BulletWorld::worldCenterOfMass(Rigidbody& rb) {
    PhysicsBody* b = rb.body();
    if (!b) return rb.transform().transformPoint(rb.centerOfMass);
    // A collider or mass change since the last step may have shifted the centre, so it is brought
    // up to date before it is read.
    if (b->massDirty) applyMass(*b);
    return comFromTransform(*b);
}

// ---------------------------------------------------------------- wheels

void BulletWorld::addWheel(WheelCollider& w) {
    // The flag makes a second registration harmless; a wheel listed twice would be solved twice
    // per step.
    if (w.registered) return;
    w.registered = true;
    wheels_.emplace_back(&w);
}

void BulletWorld::removeWheel(WheelCollider& w) {
    if (!w.registered) return;
    w.registered = false;
    for (auto it = wheels_.begin(); it != wheels_.end(); ++it)
        if (it->get() == &w) {
            wheels_.erase(it);
            break;
        }
}

// ---------------------------------------------------------------- joints

namespace {

constexpr float kJointSoftness = 1.0f;
constexpr float kJointBias = 0.3f;
constexpr float kJointRelaxation = 1.0f;

// The joint's frame in the world: origin at the anchor, the first column
// along `first`, the second along `second` made square to it.
btTransform jointFrame(const Vec3& origin, Vec3 first, Vec3 second) {
    // A direction of no length falls back to the y axis, so the frame stays valid whatever the
    // joint was given.
    first = glm::length(first) > 1e-6f ? glm::normalize(first) : Vec3(0, 1, 0);
    second -= first * glm::dot(first, second);
    if (glm::length(second) < 1e-6f) {
        // With `second` parallel to `first`, another axis is picked that is not: for a first of
        // (1, 0, 0) that is z, for (0, 1, 0) it is x.
        second = std::abs(first.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
        second = glm::normalize(second - first * glm::dot(first, second));
    } else {
        second = glm::normalize(second);
    }
    Vec3 third = glm::cross(first, second);
    btMatrix3x3 m(first.x, second.x, third.x, first.y, second.y, third.y, first.z, second.z, third.z);
    return btTransform(m, toBt(origin));
}

float radians(float degrees) { return degrees * 0.017453292f; }

} // namespace

// The constraint is not made here, as the other body may not be registered yet. waitingJoints_
// counts the joints without a constraint, and linkJoints() tries them before each step.
void BulletWorld::addJoint(Joint& joint) {
    if (joint.joint()) return;
    auto owned = std::make_unique<PhysicsJoint>();
    owned->owner = &joint;
    owned->ref = &joint;
    joint.setJoint(owned.get());
    joints_.push_back(std::move(owned));
    ++waitingJoints_;
}

void BulletWorld::removeJoint(Joint& joint) {
    PhysicsJoint* j = joint.joint();
    if (!j) return;
    unlink(*j);
    // unlink() raises the count for a linked joint, so one decrement is right in both cases: a
    // linked joint goes 0, 1, 0 and a waiting one 1, 0.
    --waitingJoints_;
    joint.setJoint(nullptr);
    for (auto it = joints_.begin(); it != joints_.end(); ++it)
        if (it->get() == j) {
            joints_.erase(it);
            break;
        }
}

void BulletWorld::jointChanged(Joint& joint) {
    if (PhysicsJoint* j = joint.joint()) {
        unlink(*j);
        // Forgets the former partner, so that a joint whose connected body was deliberately
        // emptied can link to the world.
        j->hadOther = false;
    }
}

bool BulletWorld::jointLinked(const Joint& joint) const {
    const PhysicsJoint* j = joint.joint();
    return j && j->constraint;
}

// Drops the constraint but keeps the record, which counts as waiting again and is retried at the
// next step.
void BulletWorld::unlink(PhysicsJoint& j) {
    if (!j.constraint) return;
    world_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
    ++waitingJoints_;
}

void BulletWorld::unlinkJointsOf(const PhysicsBody& b) {
    for (auto& j : joints_)
        if (j->constraint && (j->a == &b || j->b == &b)) unlink(*j);
}

// Builds the constraint from the poses the bodies have now. False means not yet: the joint stays
// waiting, for example while it is disabled or one of its bodies is not registered.
bool BulletWorld::link(PhysicsJoint& j) {
    Joint& joint = *j.owner;
    if (!joint.isActiveAndEnabled()) return false;
    Rigidbody* own = joint.ownRigidbody();
    if (!own || !own->body()) return false;
    PhysicsBody* a = own->body();
    PhysicsBody* b = nullptr;
    if (joint.connectedBody.get()) {
        Rigidbody* other = joint.connectedRigidbody();
        if (!other || !other->body() || other->body() == a) return false;
        b = other->body();
    } else if (j.hadOther) {
        return false; // its other side is gone: it waits rather than hold on to the world
    }
    // Applied before the frames are measured. They are relative to the centres of mass, and a
    // later shift of the centre would displace the joint.
    if (a->massDirty) applyMass(*a);
    if (b && b->massDirty) applyMass(*b);
    btRigidBody& ra = *a->body;
    // Linked bodies keep their angular momentum as they turn: without the
    // gyroscopic term each step hands a chain of limbs a little more energy,
    // and it never comes to rest. Bodies without joints keep spinning at their rate.
    ra.setFlags(ra.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    if (b) b->body->setFlags(b->body->getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);

    const Transform& t = own->transform();
    const Vec3 anchor = t.transformPoint(joint.anchor);
    const Vec3 axis = t.rotation() * joint.axis;
    const Vec3 swing = t.rotation() * joint.swingAxis;
    // Without a second body the joint holds on to Bullet's fixed body, which stands for the world.
    btRigidBody& rbB = b ? *b->body : btTypedConstraint::getFixedBody();
    // One world frame is expressed in the space of each body. Both copies coincide at this moment,
    // so the present pose is the joint's zero position.
    const btTransform toA = ra.getCenterOfMassTransform().inverse();
    const btTransform toB = rbB.getCenterOfMassTransform().inverse();

    std::unique_ptr<btTypedConstraint> c;
    if (joint.kind == "hinge") {
        // Bullet turns a hinge about its frame's third axis.
        btTransform f = jointFrame(anchor, axis, swing);
        btMatrix3x3 m = f.getBasis();
        // Cycles the columns from first, second, third to second, third, first. The axis lands in
        // the third place and the frame stays right-handed.
        btMatrix3x3 hinge(m[0][1], m[0][2], m[0][0], m[1][1], m[1][2], m[1][0], m[2][1], m[2][2], m[2][0]);
        f.setBasis(hinge);
        auto h = std::make_unique<btHingeConstraint>(ra, rbB, toA * f, toB * f);
        // When the low limit is not below the high one, no limit is set and the hinge turns
        // freely.
        if (joint.lowLimit < joint.highLimit)
            h->setLimit(radians(joint.lowLimit), radians(joint.highLimit), kJointSoftness, kJointBias,
                        kJointRelaxation);
        c = std::move(h);
    } else if (joint.kind == "fixed") {
        btTransform f = jointFrame(anchor, axis, swing);
        c = std::make_unique<btFixedConstraint>(ra, rbB, toA * f, toB * f);
    } else {
        if (joint.kind != "coneTwist")
            log().warn("joint on '{}': kind \"{}\" is not coneTwist, hinge or fixed; it links as coneTwist",
                       joint.gameObject()->path(), joint.kind);
        btTransform f = jointFrame(anchor, axis, swing);
        // Bullet's own cone-twist joint jitters without end once a limb rests on a limit; the
        // six-axis joint with three angle limits holds still. Twist is about the frame's first
        // axis, swing towards the swing axis about its third, swing across it about its second.
        auto ct = std::make_unique<btGeneric6DofSpring2Constraint>(ra, rbB, toA * f, toB * f);
        // Equal lower and upper limits lock the three linear axes, so the anchors stay together
        // and only rotation is left.
        ct->setLinearLowerLimit(btVector3(0, 0, 0));
        ct->setLinearUpperLimit(btVector3(0, 0, 0));
        // The angle about the second axis is the middle one of the three, and these become
        // ambiguous at a quarter turn. It is capped at 1.5 radians, about 86 degrees: a limit of
        // 120 degrees, 2.09 radians, becomes 1.5.
        const float twist = radians(joint.twistLimit), across = std::min(radians(joint.swingLimit2), 1.5f),
                    towards = radians(joint.swingLimit);
        ct->setAngularLowerLimit(btVector3(-twist, -across, -towards));
        ct->setAngularUpperLimit(btVector3(twist, across, towards));
        c = std::move(ct);
    }
    // Bullet's second argument switches collisions between the linked bodies off, hence the
    // negation.
    world_->addConstraint(c.get(), !joint.enableCollision);
    j.constraint = std::move(c);
    j.a = a;
    j.b = b;
    j.hadOther = b != nullptr;
    return true;
}

void BulletWorld::linkJoints() {
    // With every joint linked, a step costs one comparison here.
    if (waitingJoints_ == 0) return;
    for (auto& j : joints_)
        if (!j->constraint && link(*j)) --waitingJoints_;
}

// ---------------------------------------------------------------- queries

void BulletWorld::refreshAabbs() {
    // Brings the bounds of bodies and their triggers up to date before a ray, after poses were
    // written or colliders added. Static colliders are left out because their bounds are set when
    // they are added and again when they move.
    if (!aabbsStale_) return;
    for (PhysicsBody* b : bodyList_) {
        world_->updateSingleAabb(b->body.get());
        for (PhysicsShape* s : b->shapes)
            if (s->object) world_->updateSingleAabb(s->object.get());
    }
    aabbsStale_ = false;
}

bool BulletWorld::rayAdmits(const PhysicsShape& s, std::uint32_t layerMask, bool hitTriggers,
                            const PhysicsBody* ignore) const {
    if (s.retired || s.silenced || (ignore && s.body == ignore)) return false;
    if (s.trigger && !hitTriggers) return false;
    // One bit per layer: mask 512 has only bit 9 set, so it admits layer 9 alone.
    return (layerMask >> s.layer()) & 1u;
}

bool BulletWorld::castRay(const Vec3& origin, const Vec3& direction, float length, std::uint32_t layerMask,
                          bool hitTriggers, const PhysicsBody* ignore, RayResult& out) {
    refreshAabbs();
    btVector3 from = toBt(origin), dir = toBt(direction), to = from + dir * length;
    rayCandidates_.clear();
    RayCandidates cb(rayCandidates_);
    for (int i = 0; i < 3; ++i) {
        // A ray that runs square to an axis would divide by zero here; a huge value keeps the box
        // test working.
        cb.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    }
    cb.m_lambda_max = length;
    broadphase_->rayTest(from, to, cb);

    // The distance of the nearest hit so far. It shrinks with each hit, so later shapes are tested
    // only over the part of the ray that can still matter.
    float best = length;
    btVector3 bestNormal(0, 1, 0);
    PhysicsShape* bestShape = nullptr;
    auto test = [&](PhysicsShape& s, const btCollisionShape& shape, const btTransform& where, btCollisionObject* o) {
        if (!rayAdmits(s, layerMask, hitTriggers, ignore)) return;
        float t;
        btVector3 n;
        bool exact;
        if (RayCaster::intersect(shape, where, from, dir, best, t, n, exact)) {
            // The second condition lets in a first hit that lies exactly at the full length.
            if (t < best || !bestShape) {
                best = t;
                bestNormal = n;
                bestShape = &s;
            }
        } else if (!exact) {
            // RayCaster has no exact answer for this kind of shape, so Bullet's own ray test takes
            // over on the remaining stretch.
            btCollisionWorld::ClosestRayResultCallback r(from, from + dir * best);
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), from + dir * best), o, &shape,
                                            where, r);
            if (r.hasHit()) {
                // The fraction refers to the shortened ray, not the original one: with best at 8,
                // a fraction of 0.25 gives 2.
                best *= r.m_closestHitFraction;
                bestNormal = r.m_hitNormalWorld.normalized();
                bestShape = &s;
            }
        }
    };
    for (const btCollisionObject* co : rayCandidates_) {
        auto* o = const_cast<btCollisionObject*>(co);
        if (o->getUserIndex() == PhysicsShape::kShapeObject) {
            auto& s = *static_cast<PhysicsShape*>(o->getUserPointer());
            test(s, *s.shape, o->getWorldTransform(), o);
        } else if (o->getUserIndex() == PhysicsShape::kBodyObject) {
            auto* b = static_cast<PhysicsBody*>(o->getUserPointer());
            // Skips the whole compound at once; the ignored body's triggers are separate objects
            // and are turned away in rayAdmits().
            if (b == ignore) continue;
            const btCompoundShape& c = *b->compound;
            for (int i = 0; i < c.getNumChildShapes(); ++i) {
                auto* s = static_cast<PhysicsShape*>(c.getChildShape(i)->getUserPointer());
                if (s) test(*s, *c.getChildShape(i), o->getWorldTransform() * c.getChildTransform(i), o);
            }
        }
    }
    if (!bestShape) return false;
    out.shape = bestShape;
    out.distance = best;
    out.point = toVec3(from + dir * best);
    out.normal = toVec3(bestNormal);
    return true;
}

bool BulletWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                          std::uint32_t layerMask, bool hitTriggers) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is rejected along with zero and negative values.
    if (!(len > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(len)) return false;
    RayResult r;
    // The direction is normalised so that distances come out in world units, and an endless
    // maxDistance is cut to a finite end point.
    if (!castRay(origin, direction / len, std::min(maxDistance, kMaxRayLength), layerMask, hitTriggers, nullptr, r))
        return false;
    Collider* c = r.shape->collider;
    hit.collider = c;
    hit.gameObject = c->gameObject();
    hit.root = hit.gameObject->root();
    hit.rigidbody = r.shape->rigidbody.get();
    hit.point = r.point;
    hit.normal = r.normal;
    hit.distance = r.distance;
    return true;
}

// ---------------------------------------------------------------- stepping

void BulletWorld::syncBeforeStep(float dt) {
    (void)dt;
    // Changed fields are applied first, as the steps below depend on the body's mode and centre of
    // mass.
    for (std::size_t i = 0; i < bodyList_.size(); ++i) {
        PhysicsBody& b = *bodyList_[i];
        applyBodyState(b);
        GameObject* bo = b.owner->gameObject();
        // Colliders moved or rescaled under the body.
        scratchShapes_.clear();
        // The stamps cover only the objects between collider and body, so this finds moves
        // relative to the body. The shapes are collected first because colliderChanged() edits
        // b.shapes.
        for (PhysicsShape* s : b.shapes) {
            GameObject* so = s->gameObject();
            if (so == bo || stampOf(so, bo) == s->stamp) continue;
            scratchShapes_.push_back(s);
        }
        for (PhysicsShape* s : scratchShapes_) {
            // A new scale needs new geometry and a full rebuild; a collider that only moved gets a
            // new pose in the compound and fresh mass properties.
            if (absScale(*s->gameObject()) != s->scale) {
                colliderChanged(*s->collider);
            } else {
                measureInBody(*s, b);
                updateChild(*s, b);
                if (!s->object) b.massDirty = true;
            }
        }
        std::uint32_t st = stampOf(bo);
        bool moved = st != b.stamp;
        if (moved) {
            // Also picks up a new scale of the body's own object.
            scratchShapes_.clear();
            for (PhysicsShape* s : b.shapes)
                if (s->gameObject() == bo && absScale(*bo) != s->scale) scratchShapes_.push_back(s);
            for (PhysicsShape* s : scratchShapes_) colliderChanged(*s->collider);
        }
        // Done before the pose is set, since the pose below is computed from b.com.
        if (b.massDirty) applyMass(b);
        if (b.kinematic) {
            if (moved || b.movePos || b.moveRot) {
                // Setting only the pose lets Bullet derive the travel velocity.
                const Transform& t = bo->transform();
                Vec3 p = b.movePos ? b.targetPos : t.position();
                Quat q = b.moveRot ? b.targetRot : t.rotation();
                b.body->setWorldTransform(toBt(p + q * b.com, q));
            }
        } else if (moved) {
            // Game code moved a dynamic body: it jumps to the new place and keeps its speed.
            btVector3 v = b.body->getLinearVelocity(), w = b.body->getAngularVelocity();
            placeBody(b);
            b.body->setLinearVelocity(v);
            b.body->setAngularVelocity(w);
        }
        b.stamp = st;
        // The triggers follow last, when the body's pose for this step is settled.
        for (PhysicsShape* s : b.shapes)
            if (s->object) placeRider(*s, b);
    }

    scratchShapes_.clear();
    // Hundreds of static colliders: fetch their objects ahead of the check.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0, n = statics_.size(); i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(&statics_[i + kAhead].object->transform());
        PhysicsShape* s = statics_[i].shape;
        std::uint32_t st = stampOf(statics_[i].object);
        // Most of the saving is here: a static collider whose chain of parents has not moved costs
        // one sum and one comparison.
        if (st == s->stamp) continue;
        s->stamp = st;
        if (absScale(*s->gameObject()) != s->scale || gainedBody(*s)) {
            // colliderChanged() removes and appends entries of statics_, which would upset the
            // running index.
            scratchShapes_.push_back(s); // rebuilt below, outside this loop
            continue;
        }
        placeStatic(*s);
        world_->updateSingleAabb(s->object.get());
    }
    for (PhysicsShape* s : scratchShapes_) colliderChanged(*s->collider);
    // Comes last, so that joints are linked from the current poses and masses.
    linkJoints();
}

void BulletWorld::integrate(float dt) {
    for (PhysicsBody* b : bodyList_) {
        btRigidBody& body = *b->body;
        const Rigidbody& rb = *b->owner;
        if (!b->kinematic) {
            // Only velocities change here; Bullet moves the bodies afterwards. Gravity is added as
            // an acceleration and so acts alike on all masses.
            btVector3 a = toBt(b->force) * body.getInvMass() + toBt(b->accel);
            if (rb.useGravity) a += toBt(gravity_);
            btVector3 v = (body.getLinearVelocity() + a * dt) * body.getLinearFactor();
            // Dividing, instead of subtracting a share, cannot reverse the motion however large
            // the drag. A speed of 10 with drag 0.5 and a step of 0.02 becomes 10 / 1.01, about
            // 9.9.
            v /= 1.0f + std::max(rb.drag, 0.0f) * dt;
            btVector3 alpha = body.getInvInertiaTensorWorld() * toBt(b->torque) + toBt(b->angularAccel);
            btVector3 w = (body.getAngularVelocity() + alpha * dt) * body.getAngularFactor();
            w /= 1.0f + std::max(rb.angularDrag, 0.0f) * dt;
            body.setLinearVelocity(v);
            body.setAngularVelocity(w);
        }
        // Forces last for one step. Kinematic bodies are cleared too, so that nothing is left over
        // when they turn dynamic.
        b->force = b->torque = b->accel = b->angularAccel = Vec3(0.0f);
    }
}

void BulletWorld::writeBack() {
    for (PhysicsBody* b : writeOrder_) {
        Transform& t = b->owner->transform();
        if (!b->kinematic) {
            const btTransform& x = b->body->getCenterOfMassTransform();
            Quat q = glm::normalize(toQuat(x.getRotation()));
            // The reverse of placeBody(): the rotated centre of mass is taken off to get back to
            // the object's origin.
            t.setPositionAndRotation(toVec3(x.getOrigin()) - q * b->com, q);
        } else if (b->movePos || b->moveRot) {
            t.setPositionAndRotation(b->movePos ? b->targetPos : t.position(), b->moveRot ? b->targetRot : t.rotation());
            b->movePos = b->moveRot = false;
        }
    }
    // Written parents move their children: take every stamp afterwards.
    for (PhysicsBody* b : bodyList_) {
        // Marks the poses just written as known. Without this the next syncBeforeStep() would take
        // the simulation's own movement for a move by game code.
        b->stamp = stampOf(b->owner->gameObject());
        for (PhysicsShape* s : b->shapes)
            if (s->object) placeRider(*s, *b);
    }
    aabbsStale_ = true;
}

// The order is fixed: transforms go in first, then forces become velocities, the wheels work on
// those velocities, and Bullet resolves contacts and joints. A step of zero, below zero or NaN
// does nothing.
void BulletWorld::step(float dt) {
    if (!(dt > 0.0f)) return;
    syncBeforeStep(dt);
    integrate(dt);
    wheelSolver_->solve(*this, wheels_, dt);
    for (PhysicsBody* b : bodyList_) {
        // Keeps the velocities as they are before Bullet changes them through contacts and joints.
        b->stepLinear = b->body->getLinearVelocity();
        b->stepAngular = b->body->getAngularVelocity();
    }
    // With zero substeps Bullet advances exactly once by dt instead of dividing the time into
    // steps of its own.
    world_->stepSimulation(dt, 0, dt);
    // The spin limit holds after the contacts too.
    for (PhysicsBody* b : bodyList_)
        if (float cap = b->owner->maxAngularVelocity; cap > 0.0f && !b->kinematic) {
            btVector3 w = b->body->getAngularVelocity();
            // Shortens the spin to the limit and keeps its axis: with a cap of 7, a rate of 14 is
            // halved. A cap of 0 means no limit.
            if (w.length2() > cap * cap) b->body->setAngularVelocity(w * (cap / w.length()));
        }
    writeBack();
}

void BulletWorld::dispatchContacts() {
    contacts_->run();
    // Shapes removed since the last call are freed only now, after the tracker has run.
    retired_.clear();
}

} // namespace dl
