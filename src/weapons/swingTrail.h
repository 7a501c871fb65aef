#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// The streak behind a swung weapon: a ribbon that shows while the trail is
// started and fades out over `fadeTime` once stopped.
class swingTrail : public Component {
public:
    Ref<GameObject> ribbon; // the first child when unset
    float fadeTime = 0.12f;
    bool emitting = false;

    void awake() override;
    void update() override;
    void StartTrail();
    void StopTrail();

private:
    float fade_ = 0.0f;
    Vec3 restScale_{1.0f}; // the ribbon's own shape, which the fade scales
};

} // namespace dl
