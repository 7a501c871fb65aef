/*
 * Keeps a camera out of a box fixed to an object. The methods take world positions, bring them
 * into the object's unscaled frame with the box centre as origin, and compare them there with half
 * sizes grown by the margin. A box with a zero or negative size blocks nothing.
 */
#include "world/KeepOutBox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace dl {

namespace {

struct Local {
    Vec3 p;
    Vec3 half;
};

bool inside(const Vec3& p, const Vec3& half) {
    return std::fabs(p.x) < half.x && std::fabs(p.y) < half.y && std::fabs(p.z) < half.z;
}

} // namespace

bool KeepOutBox::contains(const Transform& frame, const Vec3& world) const {
    if (!valid()) return false;
    const Vec3 p = glm::inverse(frame.rotation()) * (world - frame.position()) - center;
    return inside(p, size * 0.5f + Vec3(margin));
}

float KeepOutBox::clearAlong(const Transform& frame, const Vec3& origin, const Vec3& dir, float wanted) const {
    if (!valid()) return wanted;
    const Quat inv = glm::inverse(frame.rotation());
    const Vec3 o = inv * (origin - frame.position()) - center;
    const Vec3 d = inv * dir;
    const Vec3 half = size * 0.5f + Vec3(margin);
    if (!inside(o + d * wanted, half)) return wanted;
    float exit = 1e9f;
    // The smallest of the per-axis distances is where the ray leaves. With the default box, going
    // from the centre along z, that is 1.3 + 0.15 = 1.45, returned as 1.451. An axis the ray
    // hardly moves along is skipped, since dividing by it would blow up.
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-6f) continue;
        exit = std::min(exit, ((d[i] > 0.0f ? half[i] : -half[i]) - o[i]) / d[i]);
    }
    return exit < 1e9f && exit > wanted ? exit + 1e-3f : wanted;
}

Vec3 KeepOutBox::pushOut(const Transform& frame, const Vec3& world) const {
    if (!valid()) return world;
    const Quat rot = frame.rotation();
    Vec3 p = glm::inverse(rot) * (world - frame.position()) - center;
    const Vec3 half = size * 0.5f + Vec3(margin);
    if (!inside(p, half)) return world;
    // Out through the nearest face; the floor is not a way out.
    int axis = -1;
    float least = 1e9f;
    for (int i = 0; i < 3; ++i) {
        float gap = half[i] - std::fabs(p[i]);
        if (i == 1 && p[i] < 0.0f) continue;
        if (gap < least) least = gap, axis = i;
    }
    const float edge = half[axis] + 1e-3f; // clear of the face despite rounding on the way back
    p[axis] = p[axis] < 0.0f ? -edge : edge;
    return frame.position() + rot * (p + center);
}

} // namespace dl
