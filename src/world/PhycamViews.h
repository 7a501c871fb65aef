#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace dl {

class Image;
class UIRect;
class ScreenEffects;
class camFollow;
class newLevelCrashed;
class newLevelHarley;
class heavyBikeTurns;
class heavyBikeTurnControls;
class turnLevelcontrols;
struct PhycamViewsShared;

// The race camera's view manager: applies numbered views to the follower,
// locks the camera on a finish view, returns to the chase view after crashes
// and boosts, and runs the boost and slow-motion tints.
class PhycamViews : public Component {
public:
    static constexpr int kChase = 2;
    static constexpr float kChaseTilt = 20.3678f;
    static constexpr float kSlowScale = 0.2f;
    static constexpr float kSlowStep = 0.004f;
    static constexpr float kSlowLength = 2.0f;

    Ref<camFollow> script;
    Ref<GameObject> player;      // the bike's camera point
    Ref<GameObject> childPlayer; // the rider model
    Ref<GameObject> parentBike;
    Ref<GameObject> healthBar;   // the rivals' health bar
    Ref<GameObject> leftCam, rightCam;
    Ref<GameObject> leftbike, rightbike;
    Ref<Component> heavyBikeScript;  // heavyBikeTurnControls
    Ref<Component> harleyBikescript; // turnLevelcontrols
    int levelID = 1;

    bool isdead = false;
    bool crash = false;
    bool levelClear = false;
    bool boostOn = false;
    bool isSlowed = false;
    bool deathThroughFire = false;
    int randomCameras = 0;
    int level = 0;
    float cameraSwitchTime = 6.0f;

    Color currentBlendColor{0.0f};
    Color blueColor{0.29f, 0.5f, 0.99f, 0.2f};
    Color orangeColor{0.88f, 0.51f, 0.05f, 0.3f};
    std::string t;

    Ref<GameObject> timerBG, timerFG, timeSlowPanel;
    Ref<GameObject> tiltPanel, heavyPanel, harleyPanel;
    std::string cockpit, fatguyCockpit, tallguyCockpit;
    // The mirrors: what the two mirror cameras draw into and the materials
    // that show it, named by texture; the cruiser has its own pair, which
    // replaces the heavy bike's when it is chosen.
    std::string leftCamView, rightCamView, leftMaterial, rightMaterial;
    std::string harleyLeft, harleyRight, harleyLeftMat, harleyRightMat;

    // Where the views pivot: when set, the bike's camera point is put at
    // this local position on the bike at wake-up, so that every view (the
    // finish views look back at the rider) turns around the rider.
    bool placeCameraPoint = false;
    Vec3 cameraPointPosition{0.0f};

    void awake() override;
    void start() override;
    void lateUpdate() override;

    void changeCamView();
    void startCameras();
    void slowDownCamera();
    void adjustCam();
    void oppoCrashCam();
    void changeBack();
    // Starts the kill-cam routine, under its own name so it can be stopped by it.
    void cam11View();
    // The cockpit overlays: the tilt panel and the chosen bike's panel, shown
    // in the mirror view (11) and hidden in every other.
    void showCockpitView();
    void hideCockpitView();
    void SlowMotion();
    void SlowMotionCallBack();
    void closeTimerBundle();
    // The slow-motion offer: shown when the button is pressed with no timer
    // left; the race stands still behind it until `closeTimerBundle`.
    void openTimerBundle();

    // Applies one view of the table; `view` is the number to apply.
    void applyView(int view);
    // Whether the tint is drawn this frame.
    bool tintShown() const { return tintShown_; }

private:
    heavyBikeTurns* bikeMotion() const;
    PhycamViewsShared& shared() const;
    void mirrorRider();
    void lock();
    void easeBack(float h, float d, float dLo, float dHi, float hLo, float hHi);
    Routine killCam();
    void findBikeParts();
    void showBars(bool shown);
    void aimMirror(const Ref<GameObject>& mirror, const std::string& target, const std::string& material);
    Image* timerFill() const;
    void leanCockpitNeedle();
    void setListenerVolume(float v);
    Ref<ScreenEffects> effects_;
    Ref<UIRect> leanNeedle_; // the tilt panel's needle
    Ref<newLevelHarley> leftPursuit_, rightPursuit_;   // the rivals' controllers, found at start
    Ref<newLevelCrashed> leftHits_, rightHits_;        // their hit counters (health bars)
    bool tintShown_ = false;
    bool locked_ = false; // a finish view holds the camera for the rest of the race
};

} // namespace dl
