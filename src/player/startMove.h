#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// The approach gate of a group of target cars: wakes the group when the
// player comes near and glows its two lens flares while it is alongside.
class startMove : public Component {
public:
    static constexpr float kFlareStep = 0.01f;
    static constexpr float kFlareMax = 0.33f;
    static constexpr float kFlareIdle = 0.15f;

    Ref<GameObject> player;     // tagged "Player"
    Ref<GameObject> finishLine; // tagged "Finish" unless set
    Ref<GameObject> laser, subtle;
    float laserBrightness = kFlareIdle, subtleBrightness = kFlareIdle;
    bool startMoving = false;
    bool missileHit = false;
    int hitCounter = 0;

    void start() override;
    void update() override;

private:
    static void applyBrightness(GameObject* flare, float value);
    float appliedLaser_ = -1.0f, appliedSubtle_ = -1.0f;
};

} // namespace dl
