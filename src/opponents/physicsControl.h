#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/core/Ref.h"
#include "opponents/OpponentAttack.h"

namespace dl {

class Animation;
class AudioSource;
class RiderController;
class heavyBikeTurns;

// Bare-hand strikes of a computer rider on the wide road: with the player
// alongside within 10 along the road it punches or kicks (even chance), and a
// strike ray from its leg that finds the player's bike within reach calls the
// player's melee damage. The race's riders kick through knockOutControl; this
// one is placed switched off on them.
class physicsControl : public OpponentAttack {
public:
    Ref<GameObject> itself, opponent;
    std::string punch = "punch", attack = "attack", race = "race", idle = "idle";
    Ref<GameObject> leg;
    Ref<GameObject> wheelFL, wheelRL;
    Ref<GameObject> player;
    int bikeNo = 1;
    Ref<RiderController> heavyBikeScript, harleyBikescript;
    std::string kickSound = "kick";
    Vec3 dirRaycast{1.0f, 0.0f, 0.0f};
    float distanceRange = -1.78f;
    std::string playername = "bikeParent";
    int layerMask = 512;
    bool punchOnce = true, playOnce = true, callOnce = true;
    bool startRaceAnim = false;
    bool playerCrashed = false, levelClear = false;
    bool raycast = false;

    void start() override;
    void fixedUpdate() override;
    void update() override;

    void punchOn();
    void attackOn() override;

private:
    RiderController* controller() const;
    bool bikeAirborne() const;
    Animation* anim() const;
    void strike(bool kick);
    void mirror(bool kick);

    RaycastHit hit_;
    Ref<heavyBikeTurns> bike_;
    Ref<AudioSource> audio_;
};

} // namespace dl
