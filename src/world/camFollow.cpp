/*
 * Places the chase camera behind its target once per frame, in the late update. place() does the
 * work in order: ease the view values, turn the heading, choose the look point, shorten the
 * distance for obstacles, then write the pose. snap() runs the same path with no elapsed time and
 * takes the wanted heading at once. Without a target the camera stays where it is.
 */
#include "world/camFollow.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Engine.h"

namespace dl {

namespace {

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // Restates the target as the nearest equal angle, so the turn takes the short way round: from
    // 350 to 10 the target becomes 370, a turn of 20 and not of -340. The heading may therefore
    // run past 360.
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, 1e9f, dt);
}

} // namespace

void camFollow::start() {
    lerpTime = 0.25f;
    // A point under a bike keeps the camera out of that bike; a free target
    // (a test rig, a menu prop) has nothing around it.
    if (!keepOutOf)
        if (GameObject* t = target.get(); t && t->root() != t) keepOutOf = t->root();
    if (GameObject* t = target.get()) isBip01 = t->name().find("Bip01") != std::string::npos;
}

void camFollow::follow(GameObject* point) {
    target = point;
    player = point;
}

void camFollow::snap() { place(0.0f, true); }

// headingSet_ is false until a pose has been placed, so the first frame with a target starts at
// the right heading instead of swinging round from 0.
void camFollow::lateUpdate() { place(engine().time().deltaTime, !headingSet_); }

void camFollow::place(float dt, bool snapHeading) {
    GameObject* t = target.get();
    if (!t) return;
    Engine& e = engine();
    isBip01 = t->name().find("Bip01") != std::string::npos;

    if (!e.shared().get<CamFollowShared>().gangster) {
        backAngle = intendedBackAngle;
        distance = lerp(distance, intendedDistance, lerpTime);
        // lerpTime is the share of the remaining gap closed per call, not a duration: from 3
        // toward 5 at 0.25 the height goes to 3.5, then 3.875.
        haight = lerp(haight, intendedHaight, lerpTime);
    }

    float wanted = t->transform().localEulerAngles().z + backAngle;
    if (snapHeading) {
        heading_ = wanted;
        // Clears the turning speed too, or the next eased frame would carry on the swing from
        // before the snap.
        yVelocity = 0.0f;
        headingSet_ = true;
    } else if (dt > 0.0f) {
        heading_ = smoothDampAngle(heading_, wanted, yVelocity, smooth, dt);
    }
    Quat rot = eulerToQuat(Vec3(Angle, heading_, 0.0f));
    Vec3 back = rot * Vec3(0.0f, 0.0f, -1.0f);

    Vec3 base = t->transform().position();
    const float k = rigScale;
    Vec3 look;
    Vec3 offset;
    // A "Bip01" target gets a fixed close pose in place of the view's height, distance and side
    // shift.
    if (isBip01) {
        distance = 0.75f;
        look = base + Vec3(0.0f, 0.25f * k, 0.0f);
        offset = Vec3(0.0f, 0.25f * k, 0.0f);
    } else {
        distance = intendedDistance;
        look = base + Vec3(0.0f, haight * k, 0.0f);
        offset = Vec3(intendedxPosition, haight, 0.0f) * k;
    }

    // Anything on the blocking layers between the look point and the camera
    // pulls the camera in front of it.
    camDistance = distance * k;
    float reach = std::fabs(camDistance);
    RaycastHit hit;
    // A zero mask turns the sight test off.
    if (lineOfSightMask != 0 && reach > 0.0f &&
        physics::raycast(e, look, back, reach, hit, static_cast<std::uint32_t>(lineOfSightMask)))
        camDistance = hit.distance;
    // Runs after the sight test, so the box works on the distance already shortened. It starts
    // from base + offset, the line the camera really sits on, side shift included. A "Bip01"
    // target skips it.
    if (const GameObject* box = keepOutOf.get(); box && !isBip01)
        camDistance = KeepOutBox{keepOutCenter, keepOutSize, keepOutMargin}.clearAlong(box->transform(), base + offset, back, camDistance);
    transform().setPositionAndRotation(base + offset + back * camDistance, rot);
}

DL_COMPONENT(camFollow) {
    b.field("intendedHaight", &camFollow::intendedHaight)
        .field("intendedDistance", &camFollow::intendedDistance)
        .field("intendedBackAngle", &camFollow::intendedBackAngle)
        .field("intendedxPosition", &camFollow::intendedxPosition)
        .field("Angle", &camFollow::Angle)
        .field("smooth", &camFollow::smooth)
        .field("lerpTime", &camFollow::lerpTime)
        .field("distance", &camFollow::distance)
        .field("haight", &camFollow::haight)
        .field("backAngle", &camFollow::backAngle)
        .field("yVelocity", &camFollow::yVelocity)
        .field("target", &camFollow::target)
        .field("player", &camFollow::player)
        .field("isBip01", &camFollow::isBip01)
        .field("lineOfSightMask", &camFollow::lineOfSightMask)
        .field("camDistance", &camFollow::camDistance)
        .field("rigScale", &camFollow::rigScale)
        .field("keepOutOf", &camFollow::keepOutOf)
        .field("keepOutCenter", &camFollow::keepOutCenter)
        .field("keepOutSize", &camFollow::keepOutSize)
        .field("keepOutMargin", &camFollow::keepOutMargin)
        .op("snap", &camFollow::snap);
}

DL_SHARED_GROUP(CamFollowShared, "camFollow") { b.field("gangster", &CamFollowShared::gangster); }

} // namespace dl
