#include "world/Rotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"

namespace dl {

void rotate::update() { transform().rotate(Vec3(0.0f, 10.0f, 0.0f)); }

// In its parent's frame: pickups and coins sit under unturned holders, where
// that is the world's, and it spares the walk up the parents every frame.
void Rotate::start() {
    Vec3 e = transform().localEulerAngles();
    angle_x = e.x;
    angle_y = e.y;
    angle_z = e.z;
    // A turning leaf without a collider is only seen, never touched: coin
    // discs and pickup items under their holders' colliders.
    showOnly_ = gameObject()->children().empty() && !gameObject()->getComponent<Collider>();
}

void Rotate::update() {
    angle_y += 100.0f * engine().time().deltaTime;
    // Headless nothing draws it, so only the angle moves on.
    if (showOnly_ && engine().config().headless) return;
    // Only the turn about the vertical changes: the tilt is composed once.
    if (angle_x != tiltX_ || angle_z != tiltZ_) {
        tiltX_ = angle_x;
        tiltZ_ = angle_z;
        tilt_ = glm::angleAxis(angle_x * kDeg2Rad, Vec3(1, 0, 0)) * glm::angleAxis(angle_z * kDeg2Rad, Vec3(0, 0, 1));
    }
    transform().setLocalRotation(glm::angleAxis(angle_y * kDeg2Rad, Vec3(0, 1, 0)) * tilt_);
}

DL_COMPONENT(rotate) {}

DL_COMPONENT(Rotate) {
    b.field("angle_x", &Rotate::angle_x).field("angle_y", &Rotate::angle_y).field("angle_z", &Rotate::angle_z);
}

} // namespace dl
