/*
 * Pans the camera with the first touch. The press decides whether the drag counts, and later
 * frames move the camera by the change since the previous one.
 */
#include "frontend/TM.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiSystem.h"

namespace dl {

void TM::update() {
    Engine& e = engine();
    const Input& in = e.input();
    if (in.touchCount() == 0) {
        dragging_ = false;
        return;
    }
    const Touch& t = in.touch(0);
    if (t.phase == TouchPhase::Began) {
        // Touch y runs up from the bottom and the hit test's y runs down: 100 on a 720-high screen
        // becomes 620.
        Vec2 topLeft(t.position.x, float(e.screenHeight()) - t.position.y);
        dragging_ = e.ui().hitTest(topLeft) == nullptr;
        last_ = t.position;
        return;
    }
    if (!dragging_) return;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        dragging_ = false;
        return;
    }
    Vec2 d = t.position - last_;
    last_ = t.position;
    GameObject* cam = e.findWithTag("MainCamera");
    if (!cam) return;
    Vec3 p = cam->transform().position();
    // The camera moves against the finger so the map follows it: 100 pixels right at 0.05 is 5
    // units toward -x.
    p.x = std::clamp(p.x - d.x * panSpeed, bounds.x, bounds.z);
    p.z = std::clamp(p.z - d.y * panSpeed, bounds.y, bounds.w);
    cam->transform().setPosition(p);
}

DL_COMPONENT(TM) { b.field("panSpeed", &TM::panSpeed).field("bounds", &TM::bounds); }

} // namespace dl
