/*
 * Shows a shot without deciding what it hits. Shoot lights the muzzle flash for a moment and sends
 * out one tracer copy per pellet, each moved by its own tracerFlight and removed after tracerLife.
 * The templates are hidden in start, so every copy has to be switched on.
 */
#include "weapons/projectileLauncher.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"

namespace dl {

void projectileLauncher::start() {
    if (GameObject* f = muzzleFlash.get()) f->setActive(false);
    if (GameObject* t = tracer.get()) t->setActive(false);
}

void projectileLauncher::Shoot() {
    ++shotsFired;
    if (GameObject* f = muzzleFlash.get()) {
        f->setActive(true);
        // Without the cancel, a rapid second shot would have its flash cut short by the first
        // shot's timer.
        cancelInvoke("flashOff");
        invoke("flashOff", flashTime);
    }
    GameObject* tpl = tracer.get();
    if (!tpl) return;
    GameObject* from = muzzle ? muzzle.get() : gameObject();
    const Vec3 origin = from->transform().position();
    for (int i = 0; i < pellets; ++i) {
        // Pellets are fanned evenly about the centre: with 5 pellets and a spread of 0.35 the
        // values run from -0.175 through 0 to 0.175. A single pellet goes straight, which also
        // avoids dividing by zero.
        float side = pellets > 1 ? spread * (float(i) / float(pellets - 1) - 0.5f) : 0.0f;
        GameObject* t = engine().instantiate(tpl, origin, identityQuat());
        if (!t) continue;
        t->setActive(true);
        auto* flight = t->getComponent<tracerFlight>();
        if (!flight) flight = t->addComponent<tracerFlight>();
        // At speed 160 a side value of 0.175 becomes 1.4 units per second sideways.
        flight->velocity = Vec3(side * tracerSpeed * 0.05f, 0.0f, tracerSpeed);
        engine().destroy(t, tracerLife);
    }
}

void projectileLauncher::flashOff() {
    if (GameObject* f = muzzleFlash.get()) f->setActive(false);
}

void tracerFlight::update() { transform().translate(velocity * engine().time().deltaTime, true); }

DL_COMPONENT(projectileLauncher) {
    b.field("muzzle", &projectileLauncher::muzzle)
        .field("muzzleFlash", &projectileLauncher::muzzleFlash)
        .field("tracer", &projectileLauncher::tracer)
        .field("flashTime", &projectileLauncher::flashTime)
        .field("tracerSpeed", &projectileLauncher::tracerSpeed)
        .field("tracerLife", &projectileLauncher::tracerLife)
        .field("pellets", &projectileLauncher::pellets)
        .field("spread", &projectileLauncher::spread)
        .field("shotsFired", &projectileLauncher::shotsFired)
        .op("Shoot", &projectileLauncher::Shoot)
        .op("flashOff", &projectileLauncher::flashOff);
}

DL_COMPONENT(tracerFlight) { b.field("velocity", &tracerFlight::velocity); }

} // namespace dl
