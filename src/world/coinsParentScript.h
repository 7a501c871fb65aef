#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// A row of coins, the root of its coins: once the player is 20 past it, it
// jumps 200 ahead to a random x in its range and its coins come back; a row
// that would land beyond the finish is switched off for the rest of the race.
class coinsParentScript : public Component {
public:
    static constexpr float kPassedBy = 20.0f;
    static constexpr float kJump = 200.0f;

    bool resetChild = false;
    float upperRange = 4.2f, lowerRange = 1.5f;
    Ref<GameObject> levelClearCheckPoint;
    float xValue = 0.0f;

    void start() override;
    void update() override;
    void resetOff();

private:
    Ref<GameObject> player_;
};

} // namespace dl
