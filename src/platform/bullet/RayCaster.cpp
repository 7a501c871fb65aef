/*
 * Intersects a ray with a single Bullet shape by direct geometry, for boxes, spheres, capsules and
 * convex hulls. intersect() moves the ray into the shape's frame, picks the matching helper and
 * turns the normal back to world space. The direction must have unit length, so that t is a
 * distance. A ray that starts inside a shape does not hit it. When exact comes back false, the
 * shape was not tested at all, which is different from a miss.
 */
#include "platform/bullet/RayCaster.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace dl {

namespace {

// Box and hull compare a direction component with this, but the capsule compares a squared length,
// so there it means a sideways part of about 3e-5.
constexpr float kParallel = 1e-9f;

// Solves t*t + 2bt + cc = 0, which relies on d having unit length. From (0,0,-5) along +z at a
// unit sphere in the origin: cc = 24, b = -5, disc = 1, so t = 4 and the normal is (0,0,-1).
bool raySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t, btVector3& n) {
    btVector3 m = o - c;
    float cc = m.dot(m) - r * r;
    if (cc <= 0.0f) return false; // inside
    float b = m.dot(d);
    if (b >= 0.0f) return false; // heading away
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    n = (m + d * t) / r;
    return true;
}

// Clips the ray against three slabs; the last one entered gives the hit face. With half extents of
// 1, origin (-3,0.5,0) and direction +x, the x slab spans 2 to 4, so t = 2 and the normal is
// (-1,0,0).
bool rayBox(const btVector3& o, const btVector3& d, const btVector3& h, float& t, btVector3& n) {
    float enter = -1e30f, exit = 1e30f;
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to the slab would divide by almost zero; it lies between the two faces
        // for its whole length or never.
        if (std::fabs(d[i]) < kParallel) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        float s = -1.0f; // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            sign = s;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    if (axis < 0 || enter < 0.0f) return false; // inside, or behind
    t = enter;
    n.setValue(0, 0, 0);
    n[axis] = sign;
    return true;
}

bool rayCapsule(const btVector3& o, const btVector3& d, int up, float r, float half, float& t, btVector3& n) {
    // Inside when the origin is within r of the core segment.
    btVector3 core(0, 0, 0);
    core[up] = std::max(-half, std::min(half, o[up]));
    if ((o - core).length2() <= r * r) return false;
    bool hit = false;
    float best = 1e30f;
    btVector3 bestN;
    // The side: an infinite cylinder cut to the core's length.
    btVector3 o2 = o, d2 = d;
    o2[up] = 0.0f;
    d2[up] = 0.0f;
    // Less than 1 when the ray is tilted towards the axis, so the quadratic has to keep it. Near
    // zero the ray runs along the axis and can only hit the caps.
    float a = d2.dot(d2);
    if (a > kParallel) {
        float b = o2.dot(d2), c = o2.dot(o2) - r * r;
        float disc = b * b - a * c;
        if (disc >= 0.0f) {
            float tc = (-b - std::sqrt(disc)) / a;
            float along = o[up] + d[up] * tc;
            // Past the core's ends the cylinder is not part of the capsule, so such a hit is left
            // to the cap spheres.
            if (tc >= 0.0f && along >= -half && along <= half) {
                hit = true;
                best = tc;
                bestN = (o2 + d2 * tc) / r;
            }
        }
    }
    // Whole spheres will do: their inner halves lie within the capsule, so a ray reaching them has
    // met the side earlier, with a smaller t.
    for (float end : {-half, half}) {
        btVector3 c(0, 0, 0);
        c[up] = end;
        float ts;
        btVector3 ns;
        if (raySphere(o, d, c, r, ts, ns) && ts < best) {
            hit = true;
            best = ts;
            bestN = ns;
        }
    }
    if (!hit) return false;
    t = best;
    n = bestN;
    return true;
}

bool rayPolyhedron(const btVector3& o, const btVector3& d, const btConvexPolyhedron& poly, float margin, float& t,
                   btVector3& n) {
    float enter = -1e30f, exit = 1e30f;
    btVector3 enterN(0, 0, 0);
    for (int i = 0; i < poly.m_faces.size(); ++i) {
        const btScalar* p = poly.m_faces[i].m_plane;
        btVector3 fn(p[0], p[1], p[2]);
        // The margin pushes each plane outwards. For normal (1,0,0), p[3] = -1, margin 0.04 and
        // origin (3,0,0), dist is 1.96.
        float dist = fn.dot(o) + p[3] - margin; // > 0 outside this face
        float denom = fn.dot(d);
        if (std::fabs(denom) < kParallel) {
            if (dist > 0.0f) return false;
            continue;
        }
        float tf = -dist / denom;
        // Against the normal the ray goes in through this plane, so the latest such crossing is
        // the entry; the earliest outward crossing is the exit.
        if (denom < 0.0f) {
            if (tf > enter) {
                enter = tf;
                enterN = fn;
            }
        } else {
            exit = std::min(exit, tf);
        }
        if (enter > exit) return false;
    }
    if (enter < 0.0f) return false;
    t = enter;
    n = enterN;
    return true;
}

} // namespace

bool RayCaster::intersect(const btCollisionShape& shape, const btTransform& where, const btVector3& from,
                          const btVector3& dir, float maxT, float& t, btVector3& normal, bool& exact) {
    exact = true;
    // Into the shape's frame.
    btVector3 o = where.invXform(from);
    // For a pure rotation the transpose is the inverse. It keeps the length, so t means the same
    // in both frames.
    btVector3 d = where.getBasis().transpose() * dir;
    btVector3 n;
    bool hit = false;
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
        hit = rayBox(o, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), t, n);
        break;
    case SPHERE_SHAPE_PROXYTYPE:
        hit = raySphere(o, d, btVector3(0, 0, 0), static_cast<const btSphereShape&>(shape).getRadius(), t, n);
        break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& c = static_cast<const btCapsuleShape&>(shape);
        hit = rayCapsule(o, d, c.getUpAxis(), c.getRadius(), c.getHalfHeight(), t, n);
        break;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
        const auto& h = static_cast<const btConvexHullShape&>(shape);
        // Without the polyhedron there are no face planes to clip against.
        if (!h.getConvexPolyhedron()) {
            exact = false;
            return false;
        }
        hit = rayPolyhedron(o, d, *h.getConvexPolyhedron(), h.getMargin(), t, n);
        break;
    }
    default: exact = false; return false;
    }
    // A hit beyond maxT has already written t, so t and normal count only when this returns true.
    if (!hit || t > maxT) return false;
    normal = (where.getBasis() * n).normalized();
    return true;
}

} // namespace dl
