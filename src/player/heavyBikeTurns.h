#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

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
//
// Drive tuning (assets/prefabs/playerBike.json): body mass 23, drag 0.5,
// angular drag 2, wheels of radius 0.34 on 0.3 of suspension. The wheel model
// settles where torque / radius = mass x drag x speed, so torque 150 tops out
// near 38 and the boost's 165 near 42; drag 0.5 reaches most of that within
// about four seconds, after a slow start while the torque climbs from 40.
// Measured on a flat road (60 Hz, from the start): 7.4 at 1 s, 35.9 at 6 s,
// 38.1 at 9 s, 42.0 after 4 s of boost; in the race scene 17 at 2 s, 31 at 4 s.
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
    void keepWheelsDown();

    Rigidbody* body_ = nullptr;
    bool righting_ = false;
    Rigidbody* parentBody_ = nullptr;
    AudioSource* audio_ = nullptr;
    Ref<Component> steering_;        // tiltControl on the bike, when present
};

} // namespace dl
