#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "player/RiderKind.h"

namespace dl {

class Animation;
class AudioSource;
class Rigidbody;
class WheelCollider;
class heavyBikeTurns;
struct RiderShared;

// The rider on the player's bike: touch strikes and their rays, race clips
// and engine sounds, outfit and paint, the race start, slow-motion recovery,
// and the damage side (hits, wobbles, ragdoll and survival deaths, re-entry).
// heavyBikeTurnControls and turnLevelcontrols are this family with their own
// RiderKind; fields and operations carry the names each class uses.
class RiderController : public Component {
public:
    static constexpr int kLayerMask = 256; // layer 8
    static constexpr int kDeadlyHits = 2;  // the rider dies when attackCount exceeds this

    explicit RiderController(const RiderKind& kind) : kind_(&kind) {}
    const RiderKind& kind() const { return *kind_; }

    // Scene references and values.
    Ref<GameObject> player;        // the rider model; its root is the bike
    Ref<Component> script;         // the race manager on "graphics"
    Ref<Component> mainCamera;     // race camera view manager
    std::string idle = "idle", race = "race", boost = "boost", brake = "brake", punch = "punch",
                kick = "kick", death = "death", survive = "survive", unstable = "unstable",
                oneWheeling = "oneWheeling";
    Ref<GameObject> raceSound, rampSound;
    std::string kickSound = "kick", punchSound = "punch", grunt = "grunt", hitSound = "hit",
                hitgrunt = "grunt", hurdleHit = "hurt", deathSound = "death";
    Ref<GameObject> nitroLeft, nitroRight;
    Ref<GameObject> shadow;
    Ref<GameObject> hand, leg;
    Ref<WheelCollider> front, rear;
    Ref<GameObject> frontWheel, rearWheel; // cruiser: WheelFL, WheelRL
    Ref<GameObject> timefinish;
    Ref<GameObject> shadowLevelClear;      // cruiser
    Ref<GameObject> scorePopup;            // cruiser: the "+50" text template
    Ref<GameObject> bikerMat, bikeMat;     // objects whose renderers wear outfit and paint
    std::vector<std::string> shirts;       // "shirt1" .. "shirt10"
    std::vector<std::string> bikeTexture;  // yellow, red, grey, blue, black
    std::string biker, bike;
    Vec4 rightPunchRect{0.0f}, rightKickRect{0.0f}; // left, top, width, height (top from the top edge)
    int layerMask = kLayerMask;
    int desertLevel = 0;

    bool isAttacking = false;
    bool leftPunchbool = false, leftAttackbool = false;
    bool punchOnce = true, attackOnce = true;  // cruiser: leftPunchOnce, leftAttackOnce
    bool callOnce = true;
    bool isStunting = false, stuntbool = false;
    int stuntCount = 0;
    bool setTimeScale = false;
    bool brakeOnce = true;

    // Damage state.
    int attackCount = 0;
    bool countonce = true;
    bool unstability = false;
    bool audioplayOnce = true;
    bool collideOnce = true;
    bool crash = false;
    bool skipClicked = false;
    Ref<GameObject> ragdollprefab;
    Ref<GameObject> ragdoll, ragdoll_rigid;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;

    // Start and timed steps.
    void starting();
    void soundOn();
    void dressCode();
    void setter();
    void punchOn();
    void attackOn();
    void stuntOn();
    void setTime();
    void RevivalStart();

    // Damage entry points.
    void colliding();
    void CrashPlayer();
    void CrashPlayer(const std::string& weapon);
    void crashPlayerBy(const std::string& weapon); // "" is the melee form
    void carCrash();
    void unstablebike();
    void playerDeath();
    void playerSurvivalDeath();
    void revivalScreen();
    void gameover();
    void deathOn();
    void crashOn();
    void flash();
    void skipp();
    void shadowsOn();
    void shadowsOff();

    // The class-level rider flags of this kind.
    RiderShared& flags() const;
    heavyBikeTurns* bikeMotion() const;
    GameObject* bikeRoot() const;
    Rigidbody* bikeBody() const;
    Animation* animation() const;
    // Touch areas in top-edge pixels for the current screen.
    Vec4 punchArea() const { return rightPunchRect; }
    Vec4 kickArea() const { return rightKickRect; }

private:
    void touchInput();
    void raceAnimation();
    void strikes();
    void stunt();
    void recoverTimeScale();
    bool racing() const;
    void castStrike(bool punchRay);
    bool strikeTarget(const std::string& rootName) const;
    void landStrike(GameObject* opponentRoot, const char* weapon);
    void cameraRule();
    void startStrike(bool isPunch);
    void wobble(bool opponentHit);
    void hitCounted(int n);
    void setEngineSound(const Ref<GameObject>& o, bool on);
    void setRaceSoundPitch(float pitch);
    void setFlames(bool shown);
    void setOwnAudio(bool on);
    void playSound(const std::string& clip, bool needsOwnAudio);
    void playOnce(const std::string& clip);
    void playClip(const std::string& clip);
    float clipLength(const std::string& clip) const;
    void mirrorX(GameObject* o);
    void spawnScorePopup();
    void applyTexture(GameObject* o, const std::string& texture);
    bool weaponAttacking() const;
    bool soundOff() const { return soundOff_; }
    int level() const;
    Routine blink();
    Routine dropPopup(Ref<GameObject> popup);

    const RiderKind* kind_;
    bool soundOff_ = false;
    int level_ = 0;
    Animation* anim_ = nullptr;
    AudioSource* audio_ = nullptr;
    Ref<Component> weapon_;   // the bike's weapon system, when present
    Ref<AudioSource> raceAudio_, rampAudio_;
    AudioSource* loopOf(const Ref<GameObject>& o) const;
};

} // namespace dl
