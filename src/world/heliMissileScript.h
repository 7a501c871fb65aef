#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class ParticleSystem;

// A helicopter missile: turns toward the player while homing (0.75 s at
// speed 40 in level 15, 0.35 s at 80 in level 16, else 1 s at the speed set
// on it), then flies on straight; it bursts on the bike.
class heliMissileScript : public Component {
public:
    static constexpr float kHoming = 1.0f;

    Ref<GameObject> bomb; // the object tagged "Player"
    Ref<GameObject> explotion;
    Ref<ParticleSystem> explosion;
    bool once = true;
    bool bombHit = false;
    int levelID = 0;
    float speed = 40.0f;
    bool follow = true;

    // Homing time and speed of a level (speed 0: keep the scene's).
    static float homingTime(int level);
    static float speedFor(int level);

    void awake() override;
    void update() override;
    void onCollisionEnter(const Collision& other) override;
    void onTriggerEnter(const Collision& other) override { onCollisionEnter(other); }

    void followPlayerOff();
    void reset();

private:
    void face();
};

} // namespace dl
