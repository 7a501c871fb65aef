#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace dl {

class AudioSource;
class Rigidbody;
class WheelCollider;
class cameraShake;
class RiderController;
class heavyBikeTurnControls;
class turnLevelcontrols;
struct HeavyBikeTurnsShared;

// The player's bike, on its root: drive torque, ramp flights, the shield and
// every obstacle contact, passed on to the shown rider's controller. Both
// bike kinds share it; only the rider model and its controller differ.
class heavyBikeTurns : public Component {
public:
    static constexpr int kStartTorque = 20;
    static constexpr int kFirstDriveTorque = 40;
    static constexpr int kCruiseTorque = 150;
    static constexpr int kBoostTorque = 165;
    static constexpr int kBrakeMargin = 150;   // brake torque = drive torque + this
    static constexpr int kShieldHits = 3;
    static constexpr int kLayerMask = 2304;    // layers 8 and 11
    static constexpr int kPushedLayer = 14;    // moving obstacles pushed back on contact
    static constexpr float kFlightTimeScale = 0.3f;
    static constexpr float kFlightLength = 1.15f;
    static constexpr float kWobbleFlightLength = 1.25f;
    static constexpr float kTakeOffClipTime = 0.35f;
    static constexpr float kSlowTakeOffSpeed = 10.0f;
    static constexpr float kTakeOffPush = 500.0f;
    static constexpr float kRevivalPush = 500.0f;
    static constexpr float kRevivalNudge = 100.0f;

    // Scene references.
    Ref<GameObject> tallguy, fatguy; // heavy-bike rider, cruiser rider
    Ref<GameObject> player;          // the shown one
    int levelID = 1;                 // 1 heavy bike, 0 cruiser
    Ref<heavyBikeTurnControls> heavyBikeScript;
    Ref<turnLevelcontrols> harleyBikescript;
    Ref<GameObject> parent;          // whose rigid body speed is the bike's speed
    Ref<WheelCollider> wheel_r;      // the driven rear wheel
    Ref<GameObject> COM;
    int currentPower = kCruiseTorque;
    int boost_power = kBoostTorque;

    bool velocityOnce = true;
    bool crash = false;
    bool playerdead = false;
    bool flyoverStart = false;
    bool rampControl = false;
    bool rampOnce = true;
    bool Ramponce = true;
    bool once = true;
    bool isJumping = false;
    bool jump = false;               // cleared at re-entry; nothing else uses it
    int counter = 0;                 // hits since the last revival, 3 when dead
    int shieldCounter = 0;

    Ref<GameObject> shieldEffect;
    Ref<GameObject> explosion;
    std::string explosionSound = "explosion";
    Ref<cameraShake> camshakeScript;
    Ref<GameObject> heavyBike_shadow, harleyBike_shadow;
    Ref<Component> mainCamera;       // race camera view manager
    int layerMask = kLayerMask;
    int index = 0;                   // last ramp camera draw

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onTriggerEnter(const Collision& other) override;
    void onCollisionEnter(const Collision& other) override;

    // Ramp flight and its timed steps.
    void RampStarted();
    void rampJumpStart();
    void rampJump();
    void boolFalse();
    void adjustCam();

    // Shield.
    void turnShieldOn();
    void isShieldedFtn();

    // Revival in place.
    void revivalStart();
    void setVelocity();

    // The shown rider's controller (heavy or cruiser by levelID), or null.
    RiderController* rider() const;
    Rigidbody* body() const;
    // The current target of the drive torque ramp, for tests and the overlay.
    float driveTorque() const;

private:
    HeavyBikeTurnsShared& bike() const;
    bool soundOff() const;
    bool contactsIgnored() const;
    void chooseRider();
    void raiseShield();
    void shieldHit();
    void dropShield();
    void explode(bool withEffect);
    void swapMineLook(GameObject* mine);
    void pushBack(const Collision& other);
    void switchOff(Collider* c);
    void setSteeringFlight(bool on);
    void changeCamView(int view);
    void setShadows(bool shown);
    int level() const;

    Rigidbody* body_ = nullptr;
    Rigidbody* parentBody_ = nullptr;
    AudioSource* audio_ = nullptr;
    Ref<Component> steering_;        // tiltControl on the bike, when present
};

} // namespace dl
