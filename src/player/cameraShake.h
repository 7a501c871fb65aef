#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

namespace dl {

// Shakes an object's local position for a while. Callers set the amount and
// the duration, then enable it; it stays enabled once the shake is over.
class cameraShake : public Component {
public:
    Ref<GameObject> camTransform; // the shaken object; this object when unset
    float shakeDuration = 0.0f;   // seconds of shaking left
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;
    Vec3 originalPos{0.0f};

    // Restarts the shake: amount, duration, then enabled (re-reads the rest pose).
    void shake(float amount, float duration);
    // A shake for the look of an impact: like shake(), but drawn from the
    // shaker's own numbers, so adding one never changes the race.
    void jolt(float amount, float duration);

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    GameObject* target() const;

    Random ownNumbers_{0x5eedu};
    bool useOwnNumbers_ = false;
};

} // namespace dl
