#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class cameraShake;
class ParticleSystem;

// A falling bomb rocket: flies along its own axis at 6, bursts when it comes
// down to 0.35 (or touches the player), and once below -3 goes back to where
// it started and switches its root off.
class missileRocket : public Component {
public:
    static constexpr float kSpeed = 6.0f;
    static constexpr float kBurstHeight = 0.35f;
    static constexpr float kResetHeight = -3.0f;

    bool bombHit = false;
    bool once = true;
    Ref<GameObject> explotion;
    Ref<ParticleSystem> explosion;
    float startingPosition_x = 0.0f, startingPosition_y = 0.0f, startingPosition_z = 0.0f;
    Ref<cameraShake> camshakeScript;

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& c) override { touched(c); }
    void onTriggerEnter(const Collision& c) override { touched(c); }
    void reset();

private:
    void touched(const Collision& c);
    void burst();
};

} // namespace dl
