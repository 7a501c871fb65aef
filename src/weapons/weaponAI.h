#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class Animation;
class AudioSource;
class Image;
class Text;
class cameraShake;
class RiderController;
class projectileLauncher;
class swingTrail;
class jeepControl;
struct WeaponAIShared;

// The player's weapons, on the bike's root: the melee swings (bat, long bat,
// axe) to either side, the three firearms, the damage they do, the weapon
// HUD, and the in-race power-up buttons and purchase panels.
//
// Every attack swaps the riding model of the shown figure for its attack
// model, draws the weapon, lands the blow or shot at a fixed moment of the
// attack clip and swaps back. All steps are timed calls in scaled game time,
// so they stretch in slow motion and stand still while a panel freezes the
// race. Timing (clip lengths are the attack model's; see assets/clips/weapon):
//
//   swing   drawn 0.2, holstered 0.55, over at batLeft x 0.5 (blow: the hand rays)
//   pistol  drawn 0.3, shot pistol x 0.25, holstered 0.925, over pistol x 0.5
//   shotgun heavy: drawn 8/15, shot shotgun x 0.5 / 1.5, holstered 1.4;
//           cruiser: drawn 0.4, shot shotgun x 0.5, holstered 1.6; over shotgun x 1
//   missile drawn at once, shot and holstered at missileAnimLength, over missile x 1
class weaponAI : public Component {
public:
    static constexpr int kMeleeLayerMask = 256;
    static constexpr float kMeleeRay = 0.3f;
    static constexpr float kLeftReach = -0.75f;  // opponent x - player x, left hand
    static constexpr float kRightReach = 0.75f;
    static constexpr int kMeleeScore = 100;
    static constexpr int kRefill = 20;
    static constexpr float kPistolRange = 40.0f, kShotgunRange = 50.0f, kMissileRange = 60.0f;
    static constexpr float kRiderMinAhead = 5.0f, kRiderExtraRange = 10.0f;
    static constexpr float kOutOfRangeSeconds = 1.0f;
    static constexpr float kBoostSeconds = 5.0f;
    static constexpr float kHitEffectSeconds = 0.35f;

    // Selection and state.
    int batSelected = 0;     // 0 baseball bat, 1 axe, 2 long bat
    int pistolSelected = 0;  // 0 pistol, 1 shotgun, 2 missile launcher
    std::string batColorPref;
    std::vector<std::string> batColor{"longBatBlue", "longBatRed", "longBatYellow"};
    int bikeID = 1;          // 1 heavy-bike rider, 0 cruiser rider
    int levelID = 1;
    bool isAttacking = false;
    bool BatLeftAttack = false, BatRightAttack = false, axeLeftAttack = false, axeRightAttack = false;
    bool batLeftOnce = true, batRightOnce = true, axeLeftOnce = true, axeRightOnce = true;
    bool isPistolAttack = false, isShotgunAttack = false, missileAttack = false;
    bool pistolAttackOnce = true, shotgunAttackOnce = true, missileOnce = true;
    bool callOnce = true;
    bool crash = false, isdead = false, unstable = false, levelClear = false;
    std::string batLeft = "axe_left", batRight = "axe_right", pistol = "pistel", shotgun = "shotgun",
                missile = "missile";
    float missileAnimLength = 0.8334f;
    float lane1 = 3.4f, lane2 = 2.6f, lane3 = 1.8f;
    Ref<GameObject> leftBike, rightBike;
    int layerMask = kMeleeLayerMask;
    Ref<GameObject> target_obj;
    float dist = 0.0f;
    bool outOfRange = false;
    int shots = 0;           // shots and launches so far (for the overlay and tests)

    // Figures: the two rider roots and their attack models.
    Ref<GameObject> tallguy, fatguy;
    Ref<GameObject> tallWeaponised, fatWeaponised;
    Ref<GameObject> normalPlayer, weaponisedPlayer; // bound for the shown figure
    Ref<GameObject> batNormal, axeNormal, pistolNormal, shotgunNormal, missileNormal;
    Ref<GameObject> batWeaponised, axeWeaponised, pistolWeaponised, shotGunWeaponised, missileWeaponised;
    Ref<GameObject> batLeftInner, batRightInner, axeLeftInner, axeRightInner, pistolInner, shotgunInner,
        missileInner;
    Ref<GameObject> SimpleTrail, axeRightTrail, batLeftTrail, batRightTrail;
    Ref<GameObject> leftRaycast, rightRaycast;

    // Effects and sounds.
    Ref<projectileLauncher> pistolControl, shotgunControl;
    Ref<GameObject> rocket;
    Ref<cameraShake> cameraShakeScript;
    Ref<Component> mainCamera;
    Ref<GameObject> scorePopup; // the "+100" template when the rider has none
    Ref<GameObject> hitEffect;  // a burst shown where a blow or shot lands
    std::string axeSound = "axeHit", batSound = "batHit", missileSound = "missileLaunch",
                explosionSound = "explosion", carHitSound = "carHit", shotSound = "gunshot";
    float labelSize = 24.0f;   // the out-of-range message (labelStyle)
    Color labelColor{1.0f, 0.2f, 0.1f, 1.0f};

    // HUD.
    Ref<Image> axeLeft, axeRight, bulletBtnBG;
    Ref<Text> axeLeftLabel, axeRightLabel;
    std::string batLeftSprite = "circle", batRightSprite = "circle", axeLeftSprite = "ring",
                axeRightSprite = "ring", bulletBtn = "ammunition", missileBtn = "missile";
    Ref<Text> bullets, carHitText;
    Ref<GameObject> canvas;

    // Power-ups and panels.
    Ref<GameObject> boostPanel, ammoPanel, shieldPanel, missilePanel, cashBg;
    Ref<Text> totalCoinsText;
    Ref<GameObject> boostBG;
    Ref<Image> boostFG;
    Ref<Component> booster; // the boost pickup whose startBoost runs a boost

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onGUI() override;

    // Buttons.
    void AxeAttack_Left();
    void AxeAttack_Right();
    void WeaponFire();
    void revive();

    // Model swap and abort.
    void turnPlayerOff();
    void turnPlayerOn();
    void resetAll();

    // Timed steps.
    void ChangeBat();
    void ChangeBatBack();
    void batSwingOver();
    void pistolDrawn();
    void PistolFire();
    void pistolHolstered();
    void pistolOver();
    void shotgunDrawn();
    void ShotGunFire();
    void shotgunHolstered();
    void shotgunOver();
    void missileAttackFtn();
    void missileDamage();
    void missileOver();
    void outOfRangeOff();

    // Sequences as the keyboard starts them (no selection or once-flag test).
    void BatAttack(bool left, bool axe);
    void pistolSequence();
    void shotgunSequence();
    void missileSequence();

    // Damage: the level's target, then the riders.
    void pistolDamage(const std::string& weaponName, float range);
    void explodeCar(GameObject* struck, const std::string& weaponName);

    // Power-ups.
    void shieldBtnClicked();
    void BoostClick();
    void BoostAdCallBack();
    void closeBundle();
    void openAmmoPanel();
    void openShieldPanel();
    void boostOver();

    // Lane rules: same lane of the level target, and the two riders' tests.
    static bool sameLane(float a, float b, float lane1, float lane2, float lane3);
    static bool leftRiderLane(float rider, float player, float lane1, float lane2, float lane3);
    static bool rightRiderLane(float rider, float player, float lane1, float lane2, float lane3);

    RiderController* rider() const;
    Animation* attackAnimation() const;
    float clipLength(const std::string& clip) const;

private:
    WeaponAIShared& shared() const;
    bool soundOff() const;
    void bindFigure();
    void applyBatSkin();
    void hideUnselected();
    void showHolstered(bool riding);
    void refreshHud();
    void playSound(const std::string& clip);
    void playPersistent(int entry);
    void resetCameraView();
    void meleeRay(GameObject* from, bool left);
    void hitRider(GameObject* bike, const std::string& weaponName);
    void outOfRangeWarning();
    void showHit(const Vec3& at);
    void openPanel(GameObject* panel, bool& flag, bool shieldPanel);
    GameObject* nearestAhead(const char* tag, const Vec3& from);
    bool racingShown();
    void setListenerVolume(float v);

    Animation* attackAnim_ = nullptr;
    Ref<jeepControl> jeep_;
    AudioSource* audio_ = nullptr;
    bool boostShown_ = false;
    std::vector<GameObject*> scratch_;
};

} // namespace dl
