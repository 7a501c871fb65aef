#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedState.h"

namespace dl {

class isMove;

// Class-level: a crossroad car is braking; the nearest one is within reach.
struct FindTargetShared : SharedGroup {
    bool carBrake = false;
    bool startmove = false;
};

// On the player's bike: finds the nearest crossroad car ahead and, once it is
// within 25, sends it across the road (faster while the bike boosts) unless a
// crossroad car is braking.
class findTarget : public Component {
public:
    static constexpr float kReach = 25.0f;
    static constexpr float kCrossingStep = -50.0f; // x fixed step, per frame
    static constexpr float kBoostCrossingStep = -70.0f;

    Ref<GameObject> target_obj;
    Ref<GameObject> player;
    float dist = 0.0f;
    bool isboost = false;
    int levelNumber = 9;
    Ref<isMove> carScript;

    void start() override;
    void update() override;
    void GetTarget();

private:
    std::vector<GameObject*> found_;
    Ref<GameObject> soundOn_; // the car whose engine sound was last started
};

} // namespace dl
