/*
 * Shows a ribbon while a weapon swings and shrinks it away afterwards. StartTrail restores the
 * full shape, StopTrail starts the fade countdown, and update scales the ribbon until it can be
 * hidden.
 */
#include "weapons/swingTrail.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"

namespace dl {

void swingTrail::awake() {
    if (!ribbon && gameObject()->childCount() > 0) ribbon = gameObject()->child(0);
    if (GameObject* r = ribbon.get()) {
        // Saved before any fade has changed it.
        restScale_ = r->transform().localScale();
        r->setActive(false);
    }
}

void swingTrail::StartTrail() {
    emitting = true;
    fade_ = 0.0f;
    if (GameObject* r = ribbon.get()) {
        r->transform().setLocalScale(restScale_);
        r->setActive(true);
    }
}

void swingTrail::StopTrail() {
    // A repeated stop would otherwise restart the fade.
    if (!emitting) return;
    emitting = false;
    fade_ = fadeTime;
}

void swingTrail::update() {
    if (emitting || fade_ <= 0.0f) return;
    fade_ -= engine().time().deltaTime;
    GameObject* r = ribbon.get();
    if (!r) return;
    // Only the y scale shrinks: with 0.06 s left of 0.12 s the ribbon has half its height.
    if (fade_ <= 0.0f) r->setActive(false);
    else r->transform().setLocalScale(restScale_ * Vec3(1.0f, fade_ / fadeTime, 1.0f));
}

DL_COMPONENT(swingTrail) {
    b.field("ribbon", &swingTrail::ribbon)
        .field("fadeTime", &swingTrail::fadeTime)
        .field("emitting", &swingTrail::emitting)
        .op("StartTrail", &swingTrail::StartTrail)
        .op("StopTrail", &swingTrail::StopTrail);
}

} // namespace dl
