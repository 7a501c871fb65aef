/*
 * Glides the menu camera to the current showcase point while turning it toward that point's
 * look-at object. awake() publishes the camera in the shared group and picks the first pair;
 * cameraSwitchFtn() swaps the pair, and update() runs moveToward() while move is set. Arrival does
 * not clear move, so the camera also follows points that shift.
 */
#include "world/cameraMove.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"

namespace dl {

void cameraMove::awake() {
    engine().shared().get<CameraMoveShared>().instance = this;
    if (!cameras.empty()) camera1 = cameras.front().get();
    if (!carsTar.empty()) Target = carsTar.front().get();
    move = true;
}

void cameraMove::cameraSwitchFtn(int n) {
    // Both lists are checked, so a camera point without its look-at partner is refused as well.
    if (n < 0 || std::size_t(n) >= cameras.size() || std::size_t(n) >= carsTar.size()) {
        log().warn("cameraMove: no showcase point {} (the scene has {})", n, cameras.size());
        return;
    }
    camera1 = cameras[std::size_t(n)].get();
    Target = carsTar[std::size_t(n)].get();
    move = true;
}

void cameraMove::update() {
    if (move) moveToward();
}

void cameraMove::moveToward() {
    const float dt = engine().time().deltaTime;
    Transform& tr = transform();
    if (GameObject* look = Target.get()) {
        Vec3 to = look->transform().position() - tr.position();
        // When the camera stands on the look-at point there is no direction to turn to, so the
        // rotation is kept.
        if (sqrMagnitude(to) > 1e-8f) tr.setRotation(slerp(tr.rotation(), lookRotation(to), dt * RotationSpeed));
    }
    // velocity carries over between frames, and also across a switch, which keeps the change of
    // course smooth.
    if (GameObject* point = camera1.get())
        tr.setPosition(smoothDamp(tr.position(), point->transform().position(), velocity, kGlideTime, 1e9f, dt));
}

DL_COMPONENT(cameraMove) {
    b.field("cameras", &cameraMove::cameras)
        .field("carsTar", &cameraMove::carsTar)
        .field("camera1", &cameraMove::camera1)
        .field("Target", &cameraMove::Target)
        .field("move", &cameraMove::move)
        .field("RotationSpeed", &cameraMove::RotationSpeed)
        .field("velocity", &cameraMove::velocity)
        .op("cameraSwitchFtn", &cameraMove::cameraSwitchFtn)
        .op("moveToward", &cameraMove::moveToward);
}

DL_SHARED_GROUP(CameraMoveShared, "cameraMove") { b.field("instance", &CameraMoveShared::instance); }

} // namespace dl
