/*
 * Circles a target by turning to face it and then stepping sideways on every fixed update.
 */
#include "world/rotateAround.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"

namespace dl {

void rotateAround::fixedUpdate() {
    GameObject* t = targetObj.get();
    if (!t) return;
    Transform& me = transform();
    me.lookAt(t->transform().position());
    me.translate(Vec3(float(speed) * engine().time().deltaTime, 0.0f, 0.0f));
    // lookAt has set its own pitch, so the fixed one must be written last.
    Vec3 e = me.eulerAngles();
    me.setEulerAngles(Vec3(30.5f, e.y, e.z));
}

DL_COMPONENT(rotateAround) { b.field("targetObj", &rotateAround::targetObj).field("speed", &rotateAround::speed); }

} // namespace dl
