#pragma once
#include "engine/core/Math.h"

namespace dl {

class Transform;

// A box a camera must not enter, in the frame of an object (position and
// rotation; the object's scale is ignored, the box is in world units). The
// default is the player's bike with its rider, measured on the bike prefab
// (wheels at about 1.3 ahead and behind, handlebars and fairing 0.5 to each
// side, helmet top at 1.9).
struct KeepOutBox {
    Vec3 center{0.0f, 0.95f, 0.0f};
    Vec3 size{1.0f, 1.9f, 2.6f};
    float margin = 0.15f; // beyond the near clip plane

    bool valid() const { return size.x > 0.0f && size.y > 0.0f && size.z > 0.0f; }
    bool contains(const Transform& frame, const Vec3& world) const;
    // Distance along `dir` (unit) from `origin` at which a camera is outside
    // the box: `wanted` when that point is outside already, else where the
    // ray leaves the box.
    float clearAlong(const Transform& frame, const Vec3& origin, const Vec3& dir, float wanted) const;
    // The nearest point outside the box (the point itself when outside).
    Vec3 pushOut(const Transform& frame, const Vec3& world) const;
};

} // namespace dl
