#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class heavyBikeTurns;

// Steering assist on one ramp: a rider approaching slightly off its edge is
// pulled onto it.
class position_ramp : public Component {
public:
    // Window of the assist, relative to the ramp (ramp minus player).
    static constexpr float kMinSide = 0.18f;
    static constexpr float kMaxSide = 0.27f;
    static constexpr float kMinAhead = -0.25f;
    static constexpr float kMaxAhead = 3.0f;
    static constexpr float kBehind = -25.0f;
    static constexpr float kOffset = 0.15f;

    Ref<GameObject> player; // the object tagged "Player"
    float pos = 0.0f;       // steering target: ramp x - 0.15
    float rightPos = 0.0f;  // ramp x + 0.15
    bool movePlayer = false;

    void start() override;
    void update() override;

private:
    Ref<Component> steering_; // the bike's tiltControl, when present
};

} // namespace dl
