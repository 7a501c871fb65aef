/*
 * Holds the camera behind its target and aims it there, in lateUpdate so that it follows movement
 * made in that frame's updates.
 */
#include "world/missionCamera.h"

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"

namespace dl {

void missionCamera::start() {
    if (!target) target = engine().find("CamHelper");
}

void missionCamera::lateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    const Transform& tt = t->transform();
    Vec3 at = tt.position();
    // Target at z 100 facing +z, distance 6: the camera stands at 94. It is moved before lookAt,
    // which aims from the new position.
    transform().setPosition(at - tt.forward() * float(distance));
    transform().lookAt(at);
}

DL_COMPONENT(missionCamera) {
    b.field("target", &missionCamera::target).field("distance", &missionCamera::distance);
}

} // namespace dl
