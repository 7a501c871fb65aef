/*
 * Turns a collider into a Bullet shape with the scale already worked into its dimensions, and
 * reports the shape's volume through the out parameter. The concrete kind is found by one
 * dynamic_cast after another, and the first match builds the shape, sets the volume and returns.
 * Box, ball and radius sizes are clamped to a small positive minimum, so a zero size still gives a
 * solid shape.
 */
#include "platform/bullet/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/physics/Collider.h"
#include "platform/bullet/BulletMath.h"

namespace dl {

namespace {
constexpr float kMinSize = 1e-3f;
constexpr float kHullMargin = 0.01f;
} // namespace

std::unique_ptr<btCollisionShape> ShapeBuilder::build(const Collider& collider, const Vec3& scale, float& volume) {
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        // Half extents, as btBoxShape expects. A size of (2, 4, 0) at scale 1 becomes (1, 2,
        // 0.001), with a volume of 8 * 0.002 = 0.016.
        Vec3 half = glm::max(glm::abs(box->size * scale) * 0.5f, Vec3(kMinSize));
        auto s = std::make_unique<btBoxShape>(toBt(half));
        // Bullet rounds box edges by the margin; keep it small next to thin boxes.
        s->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
        volume = 8.0f * half.x * half.y * half.z;
        return s;
    }
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        // A ball cannot be stretched, so the largest scale axis wins: radius 0.5 at scale (1, 2,
        // 1) gives r = 1.
        float r = std::max(std::abs(sphere->radius) * std::max({scale.x, scale.y, scale.z}), kMinSize);
        volume = 4.0f / 3.0f * kPi * r * r * r;
        return std::make_unique<btSphereShape>(r);
    }
    if (auto* cap = dynamic_cast<const CapsuleCollider*>(&collider)) {
        // The axis indexes scale below, so it must stay within 0 to 2.
        int axis = std::clamp(cap->direction, 0, 2);
        float along = scale[axis];
        float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        float r = std::max(std::abs(cap->radius) * across, kMinSize);
        // The collider's height includes both caps, while Bullet wants only the part between them:
        // height 2 and radius 0.5 leave 1. A height below the diameter leaves 0, which is a ball.
        float cylinder = std::max(std::abs(cap->height) * along - 2.0f * r, 0.0f);
        volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    if (auto* hull = dynamic_cast<const ConvexCollider*>(&collider)) {
        auto s = std::make_unique<btConvexHullShape>();
        Vec3 lo(0.0f), hi(0.0f);
        for (std::size_t i = 0; i < hull->points.size(); ++i) {
            Vec3 p = hull->points[i] * scale;
            s->addPoint(toBt(p), false);
            // The first point seeds the bounds; starting from zero would pull the origin into
            // them.
            lo = i == 0 ? p : glm::min(lo, p);
            hi = i == 0 ? p : glm::max(hi, p);
        }
        if (hull->points.empty()) s->addPoint(btVector3(0, 0, 0), false);
        // The points were added without updating the bounding box, so it is computed once here.
        s->recalcLocalAabb();
        s->setMargin(kHullMargin);
        // Only the volume uses the clamped extent; the test below needs the raw one to tell a flat
        // hull.
        Vec3 ext = glm::max(hi - lo, Vec3(kMinSize));
        // Face clipping keeps flat contacts (a box resting on a ramp) steady.
        if (hull->points.size() >= 4 && glm::all(glm::greaterThan(hi - lo, Vec3(kMinSize))))
            s->initializePolyhedralFeatures();
        volume = ext.x * ext.y * ext.z * 0.5f; // wedges fill half their box
        return s;
    }
    volume = 0.0f;
    return nullptr;
}

} // namespace dl
