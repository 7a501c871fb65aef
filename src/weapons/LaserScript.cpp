/*
 * Draws a beam from this object and pushes the body it meets. FireLaser() starts a routine that
 * casts and redraws once per frame and ends when the fire button is released, so firing again
 * takes a new call.
 */
#include "weapons/LaserScript.h"

#include "engine/runtime/Engine.h"
#include "engine/render/LineRenderer.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"

namespace dl {

void LaserScript::start() {
    if (!line) line = gameObject()->getComponent<LineRenderer>();
    if (LineRenderer* l = line.get()) l->setEnabled(false);
}

void LaserScript::update() {
    if (engine().input().keyDown(Key::T)) FireLaser();
}

void LaserScript::FireLaser() {
    // Stops a running beam first, so two loops do not push the same body.
    stopRoutine("laser");
    startRoutine(laser(), "laser");
}

Routine LaserScript::laser() {
    co_await nextFrame();
    LineRenderer* l = line.get();
    if (!l) co_return;
    l->setPositionCount(2);
    // The button must already be held on the frame after the start, or the routine ends without
    // drawing.
    while (engine().input().actionHeld("fire")) {
        l->setEnabled(true);
        const Vec3 from = transform().position();
        const Vec3 dir = transform().forward();
        RaycastHit hit;
        // Without a hit the line ends 100 ahead.
        Vec3 to = from + dir * kReach;
        if (physics::raycast(engine(), from, dir, kReach, hit)) {
            to = hit.point;
            if (hit.gameObject) log().info("laser: {}", hit.gameObject->name());
            if (hit.rigidbody) hit.rigidbody->addForceAtPosition(dir * kPush, hit.point);
        }
        l->setPosition(0, from);
        l->setPosition(1, to);
        co_await nextFrame();
    }
    l->setEnabled(false);
}

DL_COMPONENT(LaserScript) { b.field("line", &LaserScript::line).op("FireLaser", &LaserScript::FireLaser); }

} // namespace dl
