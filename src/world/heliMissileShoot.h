#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "world/WorldLinks.h"

namespace dl {

class heavyBikeTurnControls;
class turnLevelcontrols;

// The helicopter's launcher: fires a homing missile 1 s after one is due,
// unless the rider is down, past the finish or out of time; with each missile
// it drops a bomb rocket (when the scene gives it one) that bursts on the road.
class heliMissileShoot : public Component {
public:
    static constexpr float kLifetime = 6.0f; // seconds a missile or bomb lives

    Ref<GameObject> rocket1; // missile template
    Ref<GameObject> target;  // target-marker template
    Ref<GameObject> bombRocket; // bomb template, dropped from its own place with each missile
    float targetPos_x = 0.0f, targetPos_y = 0.0f, targetPos_z = 0.0f;
    int levelID = 2; // 3 cruiser rider, 2 heavy
    Ref<GameObject> bike;
    Ref<heavyBikeTurnControls> heavyBike;
    Ref<turnLevelcontrols> harleyBike;
    bool playerCrashed = false, playerDead = false, levelClear = false, gameOver = false;

    void start() override;
    void update() override;

    void Shoot();
    void revive();
    void Target();

private:
    WorldRider rider_;
};

} // namespace dl
