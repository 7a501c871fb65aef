#include "world/Rotate.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"

namespace dl {

void rotate::update() { transform().rotate(Vec3(0.0f, 10.0f, 0.0f)); }

// In its parent's frame: pickups and coins sit under unturned holders, where
// that is the world's, and it spares the walk up the parents every frame.
void Rotate::start() {
    Vec3 e = transform().localEulerAngles();
    angle_x = e.x;
    angle_y = e.y;
    angle_z = e.z;
}

void Rotate::update() {
    angle_y += 100.0f * engine().time().deltaTime;
    transform().setLocalEulerAngles(Vec3(angle_x, angle_y, angle_z));
}

DL_COMPONENT(rotate) {}

DL_COMPONENT(Rotate) {
    b.field("angle_x", &Rotate::angle_x).field("angle_y", &Rotate::angle_y).field("angle_z", &Rotate::angle_z);
}

} // namespace dl
