/*
 * Carries its object around `Target` a little each frame, turning it by the same angle so it keeps
 * facing the same way relative to the centre.
 */
#include "world/Rotate1.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"

namespace dl {

void Rotate1::lateUpdate() {
    GameObject* t = Target.get();
    if (!t) return;
    // Degrees: a factor of 5 takes 72 seconds a circle.
    const float a = RotationFactor * engine().time().deltaTime;
    const Quat q = eulerToQuat(Vec3(0.0f, a, 0.0f));
    const Vec3 c = t->transform().position();
    Transform& me = transform();
    me.setPositionAndRotation(c + q * (me.position() - c), q * me.rotation());
}

DL_COMPONENT(Rotate1) { b.field("Target", &Rotate1::Target).field("RotationFactor", &Rotate1::RotationFactor); }

} // namespace dl
