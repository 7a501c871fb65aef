#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace dl {

class PhysicsShape; // the backend's side of a collider
class Rigidbody;

// Base of the colliders. A collider under a rigid body (on its object or a
// child) is part of that body's compound shape; one without a body is static.
class Collider : public Component {
public:
    bool isTrigger = false;
    // A static solid collider that reports its contacts but pushes nothing: a
    // projectile moved by hand stops on what it hits instead of shoving it
    // aside (placed by hand, it would overlap a body deeply in one step).
    // Colliders under a rigid body always push.
    bool pushes = true;
    Vec3 center{0.0f}; // local offset

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    void setTrigger(bool t);
    void setPushes(bool p);
    void setCenter(const Vec3& c);

    PhysicsShape* shape() const { return shape_; }
    void setShape(PhysicsShape* s) { shape_ = s; }
    // The shape's size changed; the backend rebuilds it before the next step.
    void shapeChanged();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    PhysicsShape* shape_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};
    void setSize(const Vec3& s) {
        size = s;
        shapeChanged();
    }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    void setRadius(float r) {
        radius = r;
        shapeChanged();
    }
};

// Capsule along its local axis: 0 = x, 1 = y, 2 = z.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f; // end to end, including both caps
    int direction = 1;
    void setRadius(float r) {
        radius = r;
        shapeChanged();
    }
    void setHeight(float h) {
        height = h;
        shapeChanged();
    }
    void setDirection(int d) {
        direction = d;
        shapeChanged();
    }
};

// A convex hull of local points, for wedge-shaped ramps and the like.
class ConvexCollider : public Collider {
public:
    std::vector<Vec3> points;
    Vec3 wedgeSize{0.0f}; // the size last given to makeWedge, zero for free points
    // A wedge of the given size rising towards +z: low edge at -z/2, high edge at +z/2,
    // standing on the object's origin (base at y = 0, top at y = size.y).
    void makeWedge(const Vec3& size);
    void setPoints(const std::vector<Vec3>& p);
};

} // namespace dl
