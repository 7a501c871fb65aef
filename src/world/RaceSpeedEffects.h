#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class Camera;
class LineRenderer;
class ParticleSystem;
class cameraShake;

// What makes the race look as fast as it is, on top of the rules and never
// feeding back into them: dust behind the rear wheel, speed lines at the edge
// of the view and a slightly wider view at speed and while boosting, and a
// jolt of the camera when the bike hits something.
//
// Speed is the bike's measured speed along the road (units of game time a
// second; the HUD shows 7.5 times that in km/h). The bike cruises at about 32
// and boosts past 40, so the effects grow from `fastSpeed` to `topSpeed`.
// Reduced motion (docs/settings.md) keeps the view still: no speed lines, no
// widening, and the shaker draws no offset.
class RaceSpeedEffects : public Component {
public:
    Ref<GameObject> bike;         // the player's bike root
    Ref<GameObject> cameraObject; // the race camera with its Camera
    Ref<GameObject> dust;         // carries the dust ParticleSystem
    Ref<GameObject> speedLines;   // its children carry one LineRenderer a streak

    float fastSpeed = 24.0f;
    float topSpeed = 42.0f;
    float dustRate = 3.0f;       // rateScale of the dust at top speed
    float dustCarry = 0.9f;      // share of the bike's speed the dust leaves the wheel with
    float wheelBack = 1.15f;     // rear wheel behind the bike's origin
    float fovWidening = 5.0f;    // degrees at top speed
    float boostWidening = 4.0f;  // more while boosting
    float fovEase = 2.5f;        // how fast the view follows, 1/s
    float lineDepth = 16.0f;     // streaks start this far ahead of the camera
    float lineLength = 2.6f;
    float lineAlpha = 0.55f;
    float joltAmount = 0.1f;
    float joltTime = 0.18f;

    // Read only: what the effects show now.
    float speed = 0.0f;
    float fovBoost = 0.0f;
    float lineStrength = 0.0f; // 0: no streaks drawn
    int jolts = 0;

    void start() override;
    void lateUpdate() override;

private:
    struct Streak {
        LineRenderer* line = nullptr;
        Vec2 ndc{0.0f}; // where it started on the screen, -1..1
        float depth = 0.0f;
        float speedScale = 1.0f;
    };
    bool racing();
    void resolve();
    void followDust(float strength);
    void moveStreaks(float strength, float dt);
    void respawn(Streak& s, bool anywhere);
    float random01();

    Ref<Camera> camera_;
    Ref<ParticleSystem> dustSystem_;
    Ref<cameraShake> shaker_;
    std::vector<Streak> streaks_;
    bool tinted_ = false;
    bool haveLast_ = false;
    float lastZ_ = 0.0f;
    float lastHurdle_ = 0.0f;
    std::uint32_t rng_ = 0x2545f491u; // the effects' own numbers, never the game's
};

} // namespace dl
