#include "player/cameraShake.h"

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"

namespace dl {

namespace {

// Uniform point inside the unit sphere, by rejection.
Vec3 insideUnitSphere(Random& r) {
    for (;;) {
        Vec3 p(r.range(-1.0f, 1.0f), r.range(-1.0f, 1.0f), r.range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

} // namespace

GameObject* cameraShake::target() const {
    if (GameObject* o = camTransform.get()) return o;
    return gameObject();
}

void cameraShake::awake() {
    if (!camTransform) camTransform = gameObject();
}

void cameraShake::onEnable() { originalPos = target()->transform().localPosition(); }

void cameraShake::shake(float amount, float duration) {
    useOwnNumbers_ = false;
    shakeAmount = amount;
    shakeDuration = duration;
    // Enabling again re-reads the rest pose, as a fresh enable would; an
    // already running shake keeps the pose it started from.
    if (!enabled()) setEnabled(true);
}

void cameraShake::jolt(float amount, float duration) {
    // A running game shake keeps going as it is: its draws are the race's.
    if (shakeDuration > 0.0f && !useOwnNumbers_ && enabled()) return;
    shake(amount, duration);
    useOwnNumbers_ = true;
}

void cameraShake::update() {
    Transform& t = target()->transform();
    if (shakeDuration > 0.0f) {
        // Reduced motion still draws the offset, so the race's random numbers stay the same.
        const Vec3 offset = insideUnitSphere(useOwnNumbers_ ? ownNumbers_ : engine().random()) * shakeAmount;
        t.setLocalPosition(engine().userSettings().reducedMotion ? originalPos : originalPos + offset);
        shakeDuration -= engine().time().deltaTime * decreaseFactor;
    } else {
        shakeDuration = 0.0f;
        t.setLocalPosition(originalPos);
    }
}

DL_COMPONENT(cameraShake) {
    b.field("camTransform", &cameraShake::camTransform)
        .field("shakeDuration", &cameraShake::shakeDuration)
        .field("shakeAmount", &cameraShake::shakeAmount)
        .field("decreaseFactor", &cameraShake::decreaseFactor)
        .field("originalPos", &cameraShake::originalPos);
}

} // namespace dl
