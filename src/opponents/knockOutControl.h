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

// The kick rules in which the race's kick controller and its wide-road
// variant differ.
struct KickRules {
    float leftBelowX;          // `left` at creation: itself x below this
    float legRay;              // leg ray length
    float legWindowLo, legWindowHi;
    bool weaponPoints;         // the axe and bat points also land blows
    bool guarded;              // blows skip jumps and the player's own attacks, shield first
    float startRay;            // kick-start ray
    Vec3 startOffset;          // from the rider (x mirrored to the left)
    float mirror;              // x-scale threshold of the kick mirror
    bool attackingOnSight;     // isAttacking raised whenever the start ray finds the player
    float kickLength;          // attackOn after this
    float reArm;               // latches re-armed this long after attackOn (0: at once)
    bool tallguysKickLeft;     // "opponentTallguys" models kick along -x as well
};

// A computer rider's kick, on its animated child "opponentFatguy". When the
// player is within 10 along the road and a short side ray finds the player's
// bike next to it, the rider kicks; while the kick runs, rays from its leg
// (and two weapon points) look for the bike, and the first that finds it
// crashes the player after the shield has had its chance. One blow lands per
// kick; the next kick may start 0.3 s after the last one ended.
class knockOutControl : public OpponentAttack {
public:
    knockOutControl();

    Ref<GameObject> itself, opponent, player;
    std::string punch = "punch", idle = "idle", attack = "attack", race = "race";
    std::string kickSound = "kick";
    Ref<GameObject> leg, axe, bat;
    Ref<GameObject> wheelFL, wheelRL;
    bool callOnce = true, playOnce = true;
    bool startRaceAnim = false;
    bool start_ = false;
    bool playerCrashed = false, levelClear = false;
    int bikeNo = 1;
    int layerMask = 512;
    Vec3 dirRaycast{1.0f, 0.0f, 0.0f};
    float distanceRange = 0.43f;
    std::string playername = "bikeParent";
    bool raycast = false;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;

    void attackOn() override;
    void resetBools();

    // The player's rider controller, chosen by bikeNo.
    RiderController* playerController() const;
    const KickRules& rules() const { return *rules_; }

protected:
    explicit knockOutControl(const KickRules& rules) : rules_(&rules) {}

private:
    bool bikeAirborne() const;
    bool blowLands(const Vec3& origin, const Vec3& dir, float length, float lo, float hi);
    void landBlow(bool weaponPoint);
    void startKick();
    Animation* anim() const;

    const KickRules* rules_;
    RaycastHit hit_;
    Ref<heavyBikeTurns> bike_;
    Ref<AudioSource> audio_;
};

// The wide-road kick: longer rays and windows, no weapon points, no shield.
class NewopponentControl : public knockOutControl {
public:
    NewopponentControl();
};

} // namespace dl
