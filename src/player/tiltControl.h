#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class Slider;
class heavyBikeTurnControls;
class turnLevelcontrols;
class RiderController;
class newLevelCrashed;
class newLevelHarley;
struct TiltControlShared;

// Sideways steering of the player's bike with the two hold buttons: leaning,
// the road edges, the push-back from an alongside flanking rider, and placing
// the two flanking riders back after a crash re-entry or a boost.
class tiltControl : public Component {
public:
    static constexpr float kLeftEdge = 1.15f;
    static constexpr float kRightEdge = 4.5f;
    static constexpr float kAlongsideBehind = -2.0f; // bike z - opponent z, exclusive
    static constexpr float kAlongsideAhead = 7.5f;
    static constexpr float kNudge = 0.0005f;
    static constexpr float kDefaultTiltSpeed = 0.003f;
    static constexpr float kLean = 20.0f;
    static constexpr float kCrashResetDelay = 5.0f;
    static constexpr float kBoostResetDelay = 1.5f;

    Ref<GameObject> parentPlayer; // the moved object (the bike root)
    float z_position = 0.0f;      // held x while no button applies
    float tiltSpeed = kDefaultTiltSpeed;
    Ref<Slider> sal;
    Ref<GameObject> leftBike, rightBike;           // flanking opponents; their roots are used
    Ref<newLevelHarley> leftbikeScript, rightbikeScript; // their pursuit controllers (FollowPlayer)
    std::string full;                              // full-health texture of an opponent's bar
    Ref<GameObject> tallguy, fatguy, player;
    int levelID = 1;
    Ref<Component> heavyBikeScript;  // heavyBikeTurnControls of the tall rider
    Ref<Component> harleyBikescript; // turnLevelcontrols of the fat rider
    bool playerdead = false;
    bool crash = false;
    bool flyoverStart = false;
    bool rampControl = false;
    bool setOnce = false;
    int layerMask = 256;
    bool desertLevel = false;

    void awake() override;
    void start() override;
    void update() override;

    void changeSliderFtn();
    void resetFollowing();

    // One frame of the steering rules (Algorithms 3); public for tests.
    void steer();
    bool alongside(const GameObject* opponentRoot) const;

private:
    TiltControlShared& shared() const;
    RiderController* rider() const;
    GameObject* moved() const;
    GameObject* opponentRoot(const Ref<GameObject>& o) const;
    void setFollow(Ref<newLevelHarley>& script, GameObject* opponent, bool on);
    void placeOpponent(const Ref<GameObject>& o, float x, float dz);
    void clampEdges();
    void moveBy(float k, bool right);
    void hold();
    void lean(float roll, float rollFactor, float yawFactor);
};

} // namespace dl
