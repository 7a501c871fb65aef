#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// The armed jeep's rocket launcher: from 12 s into the race it fires at the
// player every 5 s, every 4 s within 1500 of the finish and every 2 s within
// 700; it rests 7 s after each crash of the player and 10 s after a revival.
class Rocketshoot : public Component {
public:
    static constexpr float kFirstShot = 12.0f;
    static constexpr float kCrashRest = 7.0f;
    static constexpr float kReviveRest = 10.0f;

    Ref<GameObject> jeep;                 // holds the jeep's health
    Ref<Component> heavyBike, harleyBike; // rider controllers
    Ref<GameObject> bike;                 // the player's bike root
    Ref<GameObject> rocket;               // template
    int levelID = 2;                      // 3 cruiser rider, 2 heavy rider
    bool playerCrashed = false, playerDead = false, levelClear = false, gameOver = false;
    std::string missileFireSound = "missileLaunch";
    int rocketsFired = 0;

    void awake() override;
    void start() override;
    void Shoot();
    void revive();
    void reviveOff();

    // Seconds between rockets for a distance left to the finish.
    static float cadence(float remaining, float current);
};

} // namespace dl
