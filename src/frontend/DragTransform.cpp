/*
 * Drags its object with the first touch while keeping its depth from the main camera. A press that
 * hits the object or a descendant stores depth_ and offset_; later frames rebuild the position
 * from both until the touch ends.
 */
#include "frontend/DragTransform.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Engine.h"
#include "frontend/LevelPlanesFuncs.h"

namespace dl {

Vec3 DragTransform::pointAtDepth(Vec2 screen) const {
    Vec3 o, d;
    if (!LevelPlanesFuncs::cameraRay(engine(), screen, o, d)) return transform().position();
    GameObject* cam = engine().findWithTag("MainCamera");
    Vec3 fwd = cam ? cam->transform().forward() : Vec3(0, 0, 1);
    float along = glm::dot(d, fwd);
    // Depth is measured along the view axis, not the ray: depth 10 with `along` 0.8 needs a
    // distance of 12.5. The threshold avoids dividing by nearly zero.
    return o + d * (along > 1e-4f ? depth_ / along : depth_);
}

void DragTransform::update() {
    const Input& in = engine().input();
    if (in.touchCount() == 0) {
        dragging = false;
        return;
    }
    const Touch& t = in.touch(0);
    if (t.phase == TouchPhase::Began) {
        Vec3 o, d;
        RaycastHit h;
        if (!LevelPlanesFuncs::cameraRay(engine(), t.position, o, d)) return;
        if (!physics::raycast(engine(), o, d, 500.0f, h) || !h.gameObject) return;
        if (h.gameObject != gameObject() && !h.gameObject->transform().isChildOf(&transform())) return;
        GameObject* cam = engine().findWithTag("MainCamera");
        Vec3 fwd = cam ? cam->transform().forward() : Vec3(0, 0, 1);
        depth_ = glm::dot(transform().position() - o, fwd);
        // pointAtDepth reads depth_, so that must be set first. The offset keeps the object from
        // jumping to the finger.
        offset_ = transform().position() - pointAtDepth(t.position);
        dragging = true;
        return;
    }
    if (!dragging) return;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        dragging = false;
        return;
    }
    transform().setPosition(pointAtDepth(t.position) + offset_);
}

DL_COMPONENT(DragTransform) { b.field("dragging", &DragTransform::dragging); }

} // namespace dl
