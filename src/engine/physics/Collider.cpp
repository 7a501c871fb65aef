/*
 * Keeps the physics world informed about colliders as they are enabled, changed and disabled.
 * shape_ tells whether the backend currently has the collider: adding happens only while it is
 * null, change notices and removal only while it is set. Nothing here assigns it, so the add and
 * remove calls rely on setShape being used to keep it current. Properties registered with a setter
 * go through the same setters as code does, so those edits reach a live shape too.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace dl {

namespace {
// Null for a collider without an object as well as for a world without physics, so callers test
// just one pointer.
PhysicsWorld* worldOf(const Collider& c) {
    GameObject* o = c.gameObject();
    return o ? o->world().physics() : nullptr;
}
} // namespace

Rigidbody* Collider::attachedRigidbody() const {
    if (PhysicsWorld* w = worldOf(*this); w && shape_) return w->attachedBody(*this);
    // Not simulated: the nearest enabled body above, as the backend would pick it.
    for (GameObject* o = gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::setTrigger(bool t) {
    // An unchanged value returns early, which spares the backend a needless change notice.
    if (isTrigger == t) return;
    isTrigger = t;
    shapeChanged();
}

void Collider::setPushes(bool p) {
    if (pushes == p) return;
    pushes = p;
    shapeChanged();
}

void Collider::setCenter(const Vec3& c) {
    center = c;
    shapeChanged();
}

// Without a shape this does nothing; the new value simply stays in the component's field.
void Collider::shapeChanged() {
    if (PhysicsWorld* w = worldOf(*this); w && shape_) w->colliderChanged(*this);
}

// The test of shape_ keeps a repeated enable from adding the collider twice.
void Collider::onEnable() {
    if (PhysicsWorld* w = worldOf(*this); w && !shape_) w->addCollider(*this);
}

void Collider::onDisable() {
    if (PhysicsWorld* w = worldOf(*this); w && shape_) w->removeCollider(*this);
}

// Covers a collider destroyed while still enabled; once shape_ is null it has no effect.
void Collider::onDestroy() { onDisable(); }

// Four base corners and the two ends of the high edge. A size of (2, 1, 4) gives a base from x -1
// to 1 and z -2 to 2 at y 0, and a top edge at y 1, z 2.
void ConvexCollider::makeWedge(const Vec3& s) {
    wedgeSize = s;
    float x = s.x * 0.5f, z = s.z * 0.5f;
    points = {{-x, 0.0f, -z}, {x, 0.0f, -z}, {-x, 0.0f, z}, {x, 0.0f, z}, {-x, s.y, z}, {x, s.y, z}};
    shapeChanged();
}

void ConvexCollider::setPoints(const std::vector<Vec3>& p) {
    points = p;
    shapeChanged();
}

DL_COMPONENT(Collider) {
    b.property<bool>(
         "isTrigger", [](const Collider& c) { return c.isTrigger; },
         [](Collider& c, const bool& v) { c.setTrigger(v); })
        .property<bool>(
            "pushes", [](const Collider& c) { return c.pushes; }, [](Collider& c, const bool& v) { c.setPushes(v); })
        .property<Vec3>(
            "center", [](const Collider& c) { return c.center; }, [](Collider& c, const Vec3& v) { c.setCenter(v); });
}

DL_COMPONENT(BoxCollider) {
    b.inherit<Collider>().property<Vec3>(
        "size", [](const BoxCollider& c) { return c.size; }, [](BoxCollider& c, const Vec3& v) { c.setSize(v); });
}

DL_COMPONENT(SphereCollider) {
    b.inherit<Collider>().property<float>(
        "radius", [](const SphereCollider& c) { return c.radius; },
        [](SphereCollider& c, const float& v) { c.setRadius(v); });
}

DL_COMPONENT(CapsuleCollider) {
    b.inherit<Collider>()
        .property<float>(
            "radius", [](const CapsuleCollider& c) { return c.radius; },
            [](CapsuleCollider& c, const float& v) { c.setRadius(v); })
        .property<float>(
            "height", [](const CapsuleCollider& c) { return c.height; },
            [](CapsuleCollider& c, const float& v) { c.setHeight(v); })
        .property<int>(
            "direction", [](const CapsuleCollider& c) { return c.direction; },
            [](CapsuleCollider& c, const int& v) { c.setDirection(v); });
}

DL_COMPONENT(ConvexCollider) {
    // A scene gives either the hull's points or a wedge size.
    b.inherit<Collider>()
        .field("points", &ConvexCollider::points)
        .property<Vec3>(
            "wedge", [](const ConvexCollider& c) { return c.wedgeSize; },
            [](ConvexCollider& c, const Vec3& v) {
                // Zero is wedgeSize's default and stands for free points; applying it would
                // replace a given hull with six points at the origin.
                if (v != Vec3(0.0f)) c.makeWedge(v);
            });
}

} // namespace dl
