#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class heavyBikeTurnControls;
class turnLevelcontrols;

// The road missiles of level 16's last 2000 units: one missile laid 30 ahead
// of the tracked object every 100 units (50 from 1200 before the finish),
// two, one in each half of the road, in the last 1000.
class MissileFire : public Component {
public:
    static constexpr float kAhead = 30.0f;
    static constexpr float kHeight = 0.135f;

    Ref<GameObject> car; // whose z is tracked
    Ref<GameObject> levelClearTransform;
    Ref<GameObject> missile1, missile2;
    float lastPos = 0.0f;
    float z = 0.0f;
    int minDistance = 100;
    int levelID = 2; // 3 cruiser rider, 2 heavy
    Ref<heavyBikeTurnControls> heavyBike;
    Ref<turnLevelcontrols> harleyBike;
    bool playerCrashed = false, playerDead = false, levelClear = false, gameOver = false;

    void start() override;
    void update() override;

private:
    void place(GameObject* m, float lo, float hi);
};

} // namespace dl
