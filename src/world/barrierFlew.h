#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class heavyBikeTurnControls;
class turnLevelcontrols;

// A road barrier: when the bike comes within 3 it is thrown down the road
// and throws the rider (once per barrier); it is gone 3 s later.
class barrierFlew : public Component {
public:
    static constexpr float kReach = 3.0f;

    bool forceonce = true;
    Ref<GameObject> player; // the bike
    Ref<heavyBikeTurnControls> heavyBikeScript;
    Ref<turnLevelcontrols> harleyBikescript;
    int levelID = 1; // 1 heavy, 0 cruiser

    void start() override;
    void update() override;
    void collision();
    void disable();
};

} // namespace dl
