#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "world/WorldLinks.h"

namespace dl {

class heavyBikeTurnControls;
class turnLevelcontrols;

// An axe-swinging gangster by the road. He swings once as the rider comes
// within 10, and again after each crash of the rider; the bike crashes when
// it touches him or the axe. In level 6 the player's guns kill him
// (gangsterDeath): he falls as a limp body and scores 50 the first time.
class gangsters : public Component {
public:
    static constexpr float kSwingDistance = 10.0f;
    static constexpr float kSwingTime = 0.667f;
    static constexpr float kSwingSpeed = 1.25f;
    static constexpr int kKillPoints = 50;

    Ref<GameObject> itself;          // the body, with the clips
    Ref<GameObject> ragdollTemplate; // the limp body copied at death
    Ref<GameObject> ragdoll, ragdoll_rigid;
    std::string axeAttack = "axeAttack", idle = "idle";
    bool isWalking = true;
    bool collideOnce = true;
    bool scoreOnce = true;
    bool playOnce = true;
    float forceSpeed = 10.0f;
    int levelID = 1; // 1 heavy-bike rider, 0 cruiser
    Ref<GameObject> scorePopup;
    Ref<GameObject> player; // the rider model
    bool playerDeath = false, playerCrash = false;
    std::string hitSound = "axeHit";
    Ref<heavyBikeTurnControls> heavyBike;
    Ref<turnLevelcontrols> harleyBike;
    std::string gameMode;

    void start() override;
    void update() override;

    void gangsterDeath();
    void attackEnd();

private:
    void playClip(const std::string& clip);
    WorldRider rider_;
};

} // namespace dl
