#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// A recycling pickup of the knock-out scenes ("level5", "KnockOut"): once
// passed it jumps 400 ahead to one of its first three lanes.
class staminaBarCollision : public Component {
public:
    static constexpr float kHeight = 0.7293835f;

    std::vector<float> xAxisLanes{6.174322f, 2.718078f, -0.38569f, 4.0f};
    Ref<GameObject> player;
    Ref<GameObject> scorePopup;
    Ref<GameObject> stuntCollect;
    float distance = 400.0f;

    void start() override;
    void update() override;
};

} // namespace dl
