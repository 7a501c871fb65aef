#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace dl {

class Rigidbody;
class RiderController;
class Transform;
class WheelCollider;

// The constants and rules in which the pursuit controllers differ. The race
// uses newLevelHarley; level1Harley, newlevelHeavy and followPlayer are the
// wide-road controllers of earlier layouts, kept with their own numbers.
struct HarleyRules {
    enum class Kind { Harley, Level1, Heavy, Follow };
    Kind kind;
    // Entry.
    float entryDelay;
    // Placement while the player is in line.
    float placeOffset;         // x offset from the player when re-placing
    float zWindow;             // placement only when |dz| >= this (0: always)
    // Swerve.
    float swerveWindow;        // obstacles within this distance ahead
    float swerveLine;          // |dx| that counts as "on the obstacle's line"
    float passNear, passFar;   // pass offsets tried in turn
    float passRightMax, passRightFar, passLeftMin, passLeftFar;
    float swerveRay;           // length of the side ray
    Vec3 rayOffset;            // from the rider's position (x mirrored to the left)
    float swerveDone;          // swerve ends within this of the target lane
    // Height guard.
    float heightLimit, putBackHeight;
    // Abreast lock.
    float abreastWindow, abreastFactor;
    // Reset.
    float resetDelay;
    // Traffic.
    bool carOnly;              // only "car" knocks down; setPos after 3 s
    float setPosForward;       // z added on return
    bool setPosAlways;         // return even while the player is down
};

// A computer rider's pursuit controller, on the rider's root: keeps it close
// to the player (catch-up from behind, slow-down and abreast lock ahead),
// places it beside the player, swerves it around the level's hurdles and
// mines (lines it up with ramps in level 5), knocks it down on traffic and
// hazards and brings it back, and parks it behind when the player crashes,
// boosts or is far away. Lateral position is the controller's own: x moves a
// tenth of the way to `xPosition` each frame.
class newLevelHarley : public Component {
public:
    newLevelHarley();

    std::string explosionSound = "explosion";
    bool attackedThroughGun = false;
    Ref<GameObject> player;
    Ref<GameObject> com;
    Ref<WheelCollider> wheel_r;
    Ref<WheelCollider> wheel_r_player;
    float own_vel_magnitude = 0.0f, player_vel_magnitude = 0.0f;
    bool flag = false;
    float player_patchup_speed = 0.75f;
    Ref<GameObject> childPlayer;
    bool crash = false;
    bool skipClick = false;
    bool itselfCrashed = false;
    std::vector<std::string> bike, biker;
    bool death = false;
    Ref<GameObject> playerTransform;
    float xPosition = 0.0f;
    bool xOnce = true;
    bool avoidCar = false;
    bool FollowPlayer = false;
    bool isCrashed = false;
    int layerMask = 512;
    bool resetOnce = true;
    Ref<GameObject> targetObj;
    float dist = 0.0f;
    RaycastHit hit;
    int bikeCostume = 0, bikerCostume = 0;
    bool playerLeftSide = false, playerRightSide = false, playerAhead = false;
    int oppoBikeID = 0;
    int isleft = 0;
    float intendedxPosition = -3.8f;
    float extendedxPosition = -4.85f;
    int playerBikeID = 1;
    Ref<RiderController> harleyPlayer, heavyPlayer;
    int levelID = 1;
    float originlaXPosition = -5.0f; // followPlayer's parking lane

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(const Collision& c) override;

    void startFollow();
    void speed_up();
    void adopt_player_speed();
    GameObject* GetTarget();
    GameObject* GetRamp();
    void resetPosition();
    void setPos();
    void resetXonce();
    void resetConstraints();

    // Puts the outfit of the next return on the rider and advances the indices.
    void applyOutfit();
    // Knocks the rider down (clip, return scheduled, stopped).
    void knockDown();
    // Whether the rider counts as near the player for the contact rules.
    bool nearPlayer() const;

    const HarleyRules& rules() const { return *rules_; }
    Rigidbody* body() const { return body_.get(); }
    GameObject* playerBike() const;
    // Lanes of this controller: where it parks, where it waits while the player boosts.
    float parkingLane() const;
    float boostLane() const;

protected:
    explicit newLevelHarley(const HarleyRules& rules);

private:
    void placeInLine(Vec3& p, const Vec3& pp);
    void interpolate(Vec3& p, float target);
    void heightGuard(Vec3& p);
    void avoidObstacles(Vec3& p);
    void lineUpWithRamp(Vec3& p);
    void speedRules(const Vec3& p, const Vec3& pp);
    void sideSteps(Vec3& p, const Vec3& pp);
    void step(float s, float rearm);
    bool rayFindsPlayer(const Vec3& origin, const Vec3& dir, float length);
    void passRight(float ox, Vec3& p);
    void passLeft(float ox, Vec3& p);
    void noRoom(Vec3& p);
    void nudge(float dz);
    void hazardContact(GameObject* other, const std::string& tag, bool trigger);
    RiderController* playerRider() const;
    GameObject* nearestTagged(const std::string& tag) const;
    void playDeath();
    void dress();
    void commit(const Vec3& p);
    Routine follow();

    const HarleyRules* rules_;
    Ref<Rigidbody> body_;
    Ref<GameObject> model_;   // the animated child "opponentFatguy"
    Ref<Rigidbody> playerBody_;
    std::string obstacleTag_;
    bool soundOff_ = false;
    mutable std::vector<GameObject*> found_; // scratch of the obstacle search
};

class level1Harley : public newLevelHarley {
public:
    level1Harley();
};

class newlevelHeavy : public newLevelHarley {
public:
    newlevelHeavy();
};

class followPlayer : public newLevelHarley {
public:
    followPlayer();
};

} // namespace dl
