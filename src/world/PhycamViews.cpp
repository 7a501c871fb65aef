/*
 * Chooses how the follow camera frames the player's bike and runs the effects tied to it: mirrors,
 * cockpit panels, slow motion, boost tint and the kill-cam. A view is a number: callers store it
 * in the shared counter and applyView turns it into targets for camFollow, which does the moving.
 * lateUpdate copies the rider's state first, then forces the chase view on a crash, sets the tint
 * and undoes the effects of slow motion or a boost once they end. Slow motion and the kill-cam
 * both change the time scale and the physics step, and each puts them back through a timed call.
 */
#include "world/PhycamViews.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioBackend.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenEffects.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "opponents/newLevelCrashed.h"
#include "opponents/newLevelHarley.h"
#include "player/Reach.h"
#include "player/heavyBikeTurnControls.h"
#include "player/heavyBikeTurns.h"
#include "player/tiltControl.h"
#include "player/turnLevelcontrols.h"
#include "profile/Consumables.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "services/GameEntry.h"
#include "world/camFollow.h"

namespace dl {

namespace {

// An empty reference is ignored, and the state is set only when it differs, so lateUpdate can call
// this every frame without activating objects again.
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get(); g && g->activeSelf() != on) g->setActive(on);
}

// A rival is out of the race when it is down or no longer pursues the player.
bool rivalOut(const newLevelHarley* pursuit) { return !pursuit || !pursuit->FollowPlayer || pursuit->itselfCrashed; }

// A missing rival gives null, which rivalOut counts as out of the race.
newLevelHarley* pursuitOf(GameObject* rival) {
    return rival ? rival->root()->getComponentInChildren<newLevelHarley>(true) : nullptr;
}

} // namespace

// Looked up from the root on each call, so it works as soon as parentBike is bound and gives null
// before that.
heavyBikeTurns* PhycamViews::bikeMotion() const {
    GameObject* b = parentBike.get();
    return b ? reach::typedOn<heavyBikeTurns>(b->root(), "heavyBikeTurns") : nullptr;
}

PhycamViewsShared& PhycamViews::shared() const { return engine().shared().get<PhycamViewsShared>(); }

void PhycamViews::awake() {
    if (!script) script = gameObject()->getComponent<camFollow>();
    effects_ = gameObject()->getComponent<ScreenEffects>();
    // This has to come before the mirrors are aimed, because it may be what finds them.
    findBikeParts();
    // The cruiser replaces the mirror names with its own set; the other bike keeps those already
    // in the fields.
    if (engine().shared().get<BikeSelectionShared>().cruiser()) {
        levelID = 0;
        cockpit = fatguyCockpit;
        leftCamView = harleyLeft;
        rightCamView = harleyRight;
        leftMaterial = harleyLeftMat;
        rightMaterial = harleyRightMat;
    } else {
        levelID = 1;
        cockpit = tallguyCockpit;
    }
    aimMirror(leftCam, leftCamView, leftMaterial);
    aimMirror(rightCam, rightCamView, rightMaterial);
    show(leftCam, false);
    show(rightCam, false);
    // The chosen bike's cockpit texture goes on its panel's bars.
    if (GameObject* panel = (levelID == 1 ? heavyPanel : harleyPanel).get(); panel && !cockpit.empty())
        if (GameObject* bars = panel->findChild("bars"))
            if (auto* image = bars->getComponent<Image>()) image->sprite = cockpit;
    if (GameObject* tilt = tiltPanel.get())
        if (GameObject* needle = tilt->findChild("needle")) leanNeedle_ = needle->getComponent<UIRect>();
    // Both cockpit panels start hidden; applyView shows the right one when view 11 is chosen.
    hideCockpitView();
}

// Fills only references that are still empty, so whatever the scene assigned wins. Without a bike
// nothing is bound, and the later steps skip what is missing.
void PhycamViews::findBikeParts() {
    GameObject* bike = parentBike.get();
    if (!bike) {
        bike = engine().findWithTag("Player");
        if (!bike) return;
        parentBike = bike = bike->root();
    }
    // The camera follows a marker on the bike if there is one, else the bike itself.
    if (!player) player = bike->findChild("cameraPoint");
    if (!player) player = bike;
    // bikeMotion reads parentBike, so this step depends on the binding above.
    if (heavyBikeTurns* motion = bikeMotion()) {
        if (!heavyBikeScript && motion->tallguy) heavyBikeScript = reach::inTree(motion->tallguy.get(), "heavyBikeTurnControls");
        if (!harleyBikescript && motion->fatguy) harleyBikescript = reach::inTree(motion->fatguy.get(), "turnLevelcontrols");
        if (!childPlayer) childPlayer = engine().shared().get<BikeSelectionShared>().cruiser() ? motion->fatguy.get() : motion->tallguy.get();
    }
    // The mirrors hang on the rider's skeleton, so they can be found only once childPlayer is
    // known.
    if (GameObject* rider = childPlayer.get()) {
        if (!leftCam) leftCam = rider->findChild("Bone01/leftCube");
        if (!rightCam) rightCam = rider->findChild("Bone01/Cube");
    }
    if (camFollow* f = script.get(); f && !f->target) f->follow(player.get());
}

// A mirror is its camera (the child "Camera") drawing into the target and its
// glass (the child "glass") showing it; names left empty keep the scene's.
void PhycamViews::aimMirror(const Ref<GameObject>& mirror, const std::string& target, const std::string& material) {
    GameObject* m = mirror.get();
    if (!m) return;
    if (GameObject* c = m->findChild("Camera"); c && !target.empty())
        if (auto* cam = c->getComponent<Camera>()) cam->targetTexture = target;
    if (GameObject* g = m->findChild("glass"); g && !material.empty())
        if (auto* glass = g->getComponent<MeshRenderer>()) glass->setTexture(material);
}

// The rivals' bars are reached through the components start collects; until then only the player's
// own bar changes.
void PhycamViews::showBars(bool shown) {
    show(healthBar, shown);
    for (const Ref<newLevelCrashed>* r : {&leftHits_, &rightHits_})
        if (newLevelCrashed* c = r->get()) show(c->healthBar, shown);
}

void PhycamViews::start() {
    leftPursuit_ = pursuitOf(leftbike.get());
    rightPursuit_ = pursuitOf(rightbike.get());
    for (auto [rival, hits] : {std::pair{&leftbike, &leftHits_}, std::pair{&rightbike, &rightHits_}})
        if (GameObject* g = rival->get()) *hits = g->root()->getComponentInChildren<newLevelCrashed>(true);
    // The parent test matters when player fell back to the bike's root: moving that would shift
    // the whole bike rather than a camera marker.
    if (GameObject* point = player.get(); placeCameraPoint && point && point->parent())
        point->transform().setLocalPosition(cameraPointPosition);
    PhycamViewsShared& s = shared();
    Preferences& prefs = engine().prefs();
    s.instance = this;
    s.resetAtRaceStart(prefs.getInt(key::timers));
    deathThroughFire = false;
    boostOn = false;
    isSlowed = false;
    level = prefs.getInt(key::levels);
    // How long the kill-cam holds its view, in seconds.
    cameraSwitchTime = level == 6 ? 2.0f : 6.0f;
    // startedValue is the stock that a full dial stands for. With none there is nothing to count
    // down, so the dial is shown empty.
    if (s.startedValue == 0.0f)
        if (Image* fill = timerFill()) fill->setFillAmount(0.0f);
}

// Copies the state of whichever rider levelID selects. levelClear is joined with locked_, or the
// copy would release a locked view in the next frame. A rider script that can't be found counts as
// not crashed.
void PhycamViews::mirrorRider() {
    SharedState& sh = engine().shared();
    if (levelID == 1) {
        const RiderShared& r = sh.get<HeavyBikeTurnControlsShared>();
        isdead = r.isdead;
        levelClear = r.levelClear || locked_;
        if (auto* r = reach::typed<RiderController>(heavyBikeScript.get(), "heavyBikeTurnControls")) crash = r->crash;
        else crash = false;
    } else {
        const RiderShared& r = sh.get<TurnLevelcontrolsShared>();
        isdead = r.isdead;
        levelClear = r.levelClear || locked_;
        if (auto* r = reach::typed<RiderController>(harleyBikescript.get(), "turnLevelcontrols")) crash = r->crash;
        else crash = false;
    }
}

// For callers that have already written the wanted view into the shared counter.
void PhycamViews::changeCamView() { applyView(shared().counter); }

void PhycamViews::startCameras() {
    shared().counter = 1;
    applyView(1);
}

void PhycamViews::applyView(int view) {
    // After lock() later calls end here, so view 15, 19 or 20 stays until the scene ends or the
    // lock is lifted.
    if (levelClear || locked_) return;
    camFollow* f = script.get();
    if (!f) return;
    // Cleared for each view, so an angle from the previous one doesn't carry over. smooth and
    // lerpTime do carry over where a case leaves them out: view 9 keeps those of the view before
    // it.
    f->intendedBackAngle = 0.0f;
    if (!isdead)
        if (GameObject* p = player.get()) f->target = p;
    // The mirrors draw only in the cockpit view: their passes cost nothing elsewhere.
    show(leftCam, view == 11);
    show(rightCam, view == 11);
    // Views 11 and 12 hide the health bars. lateUpdate repeats this test on the counter, so the
    // counter and the applied view must agree.
    showBars(view != 11 && view != 12);
    if (view == 11) showCockpitView();
    else hideCockpitView();

    // Sets targets only, in the order height, distance, sideways offset and tilt angle.
    auto set = [f](float h, float d, float x, float a) {
        f->intendedHaight = h;
        f->intendedDistance = d;
        f->intendedxPosition = x;
        f->Angle = a;
    };
    switch (view) {
    // Same framing as view 2, but this one also resets lerpTime.
    case 1:
        f->smooth = 0.3f;
        f->lerpTime = 0.25f;
        set(0.35f, 1.1f, 0.0f, kChaseTilt);
        break;
    case 2:
        f->smooth = 0.3f;
        set(0.35f, 1.1f, 0.0f, kChaseTilt);
        break;
    case 9:
        set(2.0f, 1.5f, 0.5f, 45.0f);
        break;
    // The locking views call lock() last. Their targets have to be in place first, since no later
    // applyView call gets through to correct them.
    case 15:
        f->intendedBackAngle = 180.0f;
        set(-0.07f, 1.25f, 0.0f, 20.0f);
        lock();
        break;
    case 17:
        f->smooth = 1.3f;
        f->intendedBackAngle = -20.0f;
        set(0.05f, 0.4f, 0.25f, 10.0f);
        break;
    case 18:
        f->smooth = 1.3f;
        f->intendedBackAngle = -40.0f;
        set(0.03f, 0.4f, 0.25f, 10.0f);
        break;
    case 19:
        f->intendedBackAngle = 150.0f;
        set(-0.1f, 1.5f, 0.0f, 15.0f);
        lock();
        break;
    case 20:
        f->intendedBackAngle = 220.0f;
        set(-0.15f, 1.5f, 0.0f, 20.0f);
        lock();
        break;
    case 25:
        f->smooth = 1.3f;
        f->intendedBackAngle = 30.0f;
        set(0.02f, 0.4f, -0.25f, 10.0f);
        break;
    default:
        break; // 11, 12 and unknown views: step 3 only
    }
}

// levelClear is set at once as well, not left to the next mirrorRider, so that slow motion and
// further view changes are refused within the same frame.
void PhycamViews::lock() {
    locked_ = true;
    levelClear = true;
}

void PhycamViews::easeBack(float h, float d, float dLo, float dHi, float hLo, float hHi) {
    camFollow* f = script.get();
    if (!f) return;
    // Each frame covers a share of what is left: at 0.02 seconds k is 0.03, so a gap of 0.2
    // shrinks to 0.194. The target is approached but not hit exactly, which is why the end is
    // tested with a window around both values.
    float k = engine().time().deltaTime * 1.5f;
    f->intendedHaight = lerp(f->intendedHaight, h, k);
    f->intendedDistance = lerp(f->intendedDistance, d, k);
    if (f->intendedDistance >= dLo && f->intendedDistance <= dHi && f->intendedHaight >= hLo && f->intendedHaight <= hHi) {
        boostOn = false;
        f->lerpTime = 0.25f;
    }
}

void PhycamViews::lateUpdate() {
    Engine& e = engine();
    SharedState& sh = e.shared();
    PhycamViewsShared& s = shared();
    // Comes first because every test below reads the copied flags.
    mirrorRider();
    bool started = sh.get<HandleArrowShared>().start && sh.get<TiltControlShared>().startTiltAfterCam;
    const bool racing = started && !isdead && !crash && !levelClear;
    show(timerBG, racing);
    if (!racing && !isdead && !crash) hideCockpitView(); // past the finish (a crash gets view 2 below)
    else if (racing) leanCockpitNeedle();
    // The clock button's key (C, a controller's right stick press, unless rebound).
    if (racing && sh.get<EndlessmodeGraphicsShared>().idle() && !sh.get<WeaponAIShared>().anyBundleOpened() &&
        e.input().action("slowMotion"))
        SlowMotion();

    // Repeated every frame while the rider is down, so a cockpit or kill-cam view can't outlast a
    // crash.
    if (crash || isdead) {
        s.counter = kChase;
        applyView(kChase);
    }
    const bool boosting = sh.get<HeavyBikeTurnsShared>().boostbool;
    // Slow motion takes precedence over a boost. Both set boostOn, which tells the last branch,
    // once neither is running, that there is something to undo.
    if (s.slowingDown) {
        currentBlendColor = blueColor;
        boostOn = true;
        isSlowed = true;
        showBars(false);
    } else if (boosting) {
        // A boost runs at normal speed, so it also overrides the slow scale that oppoCrashCam
        // sets.
        e.time().timeScale = 1.0f;
        e.time().fixedDeltaTime = 0.02f;
        currentBlendColor = orangeColor;
        boostOn = true;
        // The easing below handles only views 1 and 2, so other views are left for the chase view
        // here.
        if (s.counter != 1 && s.counter != 2) {
            s.counter = kChase;
            applyView(kChase);
        }
    } else {
        currentBlendColor = Color(0.0f);
        showBars(s.counter != 11 && s.counter != 12);
        if (boostOn) {
            // After slow motion the view is switched outright and boostOn cleared, so no easing
            // follows. The choice uses the parity of the last kill-cam draw: 7 gives view 2, 4
            // gives view 1.
            if (isSlowed) {
                int view = (randomCameras % 2) ? 2 : 1;
                s.counter = view;
                applyView(view);
                boostOn = false;
                isSlowed = false;
            }
            // Only a boost without slow motion gets here. From height 0.35 and distance 1.1, view
            // 1 takes about 2 seconds to come within 0.01 of 0.6 and 1.3.
            if (boostOn && s.counter == 2) easeBack(0.35f, 1.1f, 1.0f, 1.2f, 0.34f, 0.36f);
            else if (boostOn && s.counter == 1) easeBack(0.6f, 1.3f, 1.29f, 1.31f, 0.59f, 0.61f);
        }
    }
    // A clear colour has zero alpha, so the tint goes off by itself when neither effect is
    // running.
    tintShown_ = started && !isdead && !crash && !levelClear && currentBlendColor.w > 0.0f &&
                 sh.get<EndlessmodeGraphicsShared>().idle();
    if (ScreenEffects* fx = effects_.get()) fx->tint = tintShown_ ? currentBlendColor : Color(0.0f);
}

// Slow motion.

void PhycamViews::SlowMotion() {
    // No timer is taken here; that happens in SlowMotionCallBack.
    if (shared().slowBundleOpened || levelClear || isdead || crash) return;
    // Each use costs one timer; with none left the offer to get more opens
    // instead of a video that could not be paid for.
    if (engine().prefs().getInt(key::timers) <= 0) {
        openTimerBundle();
        return;
    }
    GameEntry::Ad(engine()).ShowRewardedVideoAd({std::string("SlowMotion")});
}

void PhycamViews::SlowMotionCallBack() {
    Preferences& prefs = engine().prefs();
    PhycamViewsShared& s = shared();
    // The stock may have gone while the video ran (a purchase elsewhere is
    // the only way back up): no timer, no slow motion.
    if (prefs.getInt(key::timers) <= 0) {
        openTimerBundle();
        return;
    }
    prefs.setInt(key::boostTimerUsed, saturatingAdd(prefs.getInt(key::boostTimerUsed), 1));
    // The share of the dial one timer stands for: with 4 at the start each use takes 0.25, so a
    // full dial drops to 0.75. The test avoids dividing by zero.
    s.updatedValue = s.startedValue > 0.0f ? 1.0f / s.startedValue : 0.0f;
    prefs.setInt(key::timers, prefs.getInt(key::timers) - 1);
    prefs.flush();
    if (Image* fill = timerFill()) fill->setFillAmount(fill->fillAmount - s.updatedValue);
    // Slow motion starts only from normal speed, not while time is already slowed or frozen. The
    // exact comparison works because normal speed is always assigned here as the literal 1.0f.
    if (engine().time().timeScale == 1.0f) {
        s.counter = 9;
        applyView(9);
        slowDownCamera();
    }
}

// Scale and physics step change together, since the number of physics steps per real second is the
// scale divided by the step: 1 / 0.02 gives 50 at normal speed.
void PhycamViews::slowDownCamera() {
    engine().time().timeScale = kSlowScale;
    engine().time().fixedDeltaTime = kSlowStep;
    shared().slowingDown = true;
    invoke("adjustCam", kSlowLength);
}

// Restores time and clears the flag only. The camera is changed by the next lateUpdate, which
// finds boostOn and isSlowed still set.
void PhycamViews::adjustCam() {
    shared().slowingDown = false;
    currentBlendColor = Color(0.0f);
    engine().time().timeScale = 1.0f;
    engine().time().fixedDeltaTime = 0.02f;
}

// Null when the dial or its image is missing; callers test for that.
Image* PhycamViews::timerFill() const {
    GameObject* fg = timerFG.get();
    return fg ? fg->getComponent<Image>() : nullptr;
}

void PhycamViews::setListenerVolume(float v) {
    if (AudioBackend* a = engine().audio()) a->setListenerVolume(v);
}

void PhycamViews::openTimerBundle() {
    show(timeSlowPanel, true);
    // While this is set, SlowMotion returns at once, so the offer can't be opened a second time
    // from there.
    shared().slowBundleOpened = true;
    engine().time().timeScale = 0.0f; // the race waits behind the offer
}

void PhycamViews::closeTimerBundle() {
    show(timeSlowPanel, false);
    shared().slowBundleOpened = false;
    engine().time().timeScale = 1.0f;
    // The stock may have grown behind the panel, so the dial's step is based on the new count from
    // here on.
    shared().startedValue = float(engine().prefs().getInt(key::timers));
    if (engine().prefs().getInt(key::SoundOff) == 0) setListenerVolume(1.0f);
}

void PhycamViews::showCockpitView() {
    show(tiltPanel, true);
    show(levelID == 1 ? heavyPanel : harleyPanel, true);
}

// Hides both bikes' panels whatever levelID says, so it needs no knowledge of which one was shown.
void PhycamViews::hideCockpitView() {
    show(tiltPanel, false);
    show(heavyPanel, false);
    show(harleyPanel, false);
}

// The lean gauge's needle follows the bike's roll, full scale at the steering's lean.
void PhycamViews::leanCockpitNeedle() {
    UIRect* needle = leanNeedle_.get();
    GameObject* bike = parentBike.get();
    if (!needle || !bike || !needle->gameObject()->activeInHierarchy()) return;
    float roll = bike->transform().localEulerAngles().z;
    // Angles come as 0 to 360, so a slight lean to the right reads as 350 and becomes -10; without
    // this it would count as a full lean to the left.
    if (roll > 180.0f) roll -= 360.0f;
    // Rolled positive is leaning left: the needle goes left of the middle.
    const float x = 0.5f - 0.4f * std::clamp(roll / tiltControl::kLean, -1.0f, 1.0f);
    // The clamp keeps x between 0.1, full left, and 0.9, full right. Both anchors get the same x,
    // so the needle moves without stretching.
    needle->anchorMin.x = x;
    needle->anchorMax.x = x;
}

// Kill-cam.

void PhycamViews::oppoCrashCam() {
    heavyBikeTurns* bike = bikeMotion();
    if (deathThroughFire || (bike && bike->flyoverStart)) return;
    // Marks the bike as jumping while the rider waves. killCam clears both flags in its later
    // steps.
    engine().shared().get<HeavyBikeTurnsShared>().jumpAnim = true;
    if (bike) bike->isJumping = true;
    if (GameObject* rider = childPlayer.get())
        if (auto* anim = rider->getComponentInChildren<Animation>(true)) {
            anim->setSpeed("waveHand", 1.7f);
            anim->play("waveHand");
        }
    // Slows time without setting slowingDown, so this moment gets neither the blue tint nor hidden
    // bars from lateUpdate.
    engine().time().timeScale = kSlowScale;
    engine().time().fixedDeltaTime = kSlowStep;
    invoke("changeBack", 0.5f);
}

void PhycamViews::changeBack() {
    cancelInvoke("adjustCam");
    cam11View();
    deathThroughFire = false;
}

void PhycamViews::cam11View() { startRoutine(killCam(), "cam11View"); }

// Returns to normal speed, waits briefly, then shows a special view only if both rivals are out
// and the bike isn't in a flyover. Either way it ends in the chase view when it runs to the end.
Routine PhycamViews::killCam() {
    engine().time().timeScale = 1.0f;
    engine().time().fixedDeltaTime = 0.02f;
    co_await seconds(0.1f);
    engine().shared().get<HeavyBikeTurnsShared>().jumpAnim = false;
    GameObject* b = parentBike.get();
    if (!leftbike || !rightbike || !b) co_return;
    heavyBikeTurns* bike = bikeMotion();
    PhycamViewsShared& s = shared();
    if (rivalOut(leftPursuit_.get()) && rivalOut(rightPursuit_.get()) && !(bike && bike->flyoverStart)) {
        // If view 11 or 12 is already on, it is kept and merely held for another cameraSwitchTime.
        if (s.counter != 11 && s.counter != 12) {
            randomCameras = engine().random().range(0, 10);
            // An odd draw gives view 12, an even one view 11. The counter is written before the
            // view is applied because lateUpdate decides about the health bars from it.
            s.counter = (randomCameras % 2) ? 12 : 11;
            applyView(s.counter);
        }
        co_await seconds(cameraSwitchTime);
    }
    if (bike) bike->isJumping = false;
    s.counter = kChase;
    applyView(kChase);
}

DL_COMPONENT(PhycamViews) {
    // The timed calls above pass "adjustCam" and "changeBack" as strings; both are registered
    // below under exactly those names, so a rename has to cover both places.
    b.field("script", &PhycamViews::script)
        .field("player", &PhycamViews::player)
        .field("childPlayer", &PhycamViews::childPlayer)
        .field("parentBike", &PhycamViews::parentBike)
        .field("healthBar", &PhycamViews::healthBar)
        .field("leftCam", &PhycamViews::leftCam)
        .field("rightCam", &PhycamViews::rightCam)
        .field("leftbike", &PhycamViews::leftbike)
        .field("rightbike", &PhycamViews::rightbike)
        .field("heavyBikeScript", &PhycamViews::heavyBikeScript)
        .field("harleyBikescript", &PhycamViews::harleyBikescript)
        .field("levelID", &PhycamViews::levelID)
        .field("isdead", &PhycamViews::isdead)
        .field("crash", &PhycamViews::crash)
        .field("levelClear", &PhycamViews::levelClear)
        .field("boostOn", &PhycamViews::boostOn)
        .field("isSlowed", &PhycamViews::isSlowed)
        .field("deathThroughFire", &PhycamViews::deathThroughFire)
        .field("randomCameras", &PhycamViews::randomCameras)
        .field("level", &PhycamViews::level)
        .field("cameraSwitchTime", &PhycamViews::cameraSwitchTime)
        .field("currentBlendColor", &PhycamViews::currentBlendColor)
        .field("blueColor", &PhycamViews::blueColor)
        .field("orangeColor", &PhycamViews::orangeColor)
        .field("t", &PhycamViews::t)
        .field("timerBG", &PhycamViews::timerBG)
        .field("timerFG", &PhycamViews::timerFG)
        .field("timeSlowPanel", &PhycamViews::timeSlowPanel)
        .field("tiltPanel", &PhycamViews::tiltPanel)
        .field("heavyPanel", &PhycamViews::heavyPanel)
        .field("harleyPanel", &PhycamViews::harleyPanel)
        .field("cockpit", &PhycamViews::cockpit)
        .field("fatguyCockpit", &PhycamViews::fatguyCockpit)
        .field("tallguyCockpit", &PhycamViews::tallguyCockpit)
        .field("leftCamView", &PhycamViews::leftCamView)
        .field("rightCamView", &PhycamViews::rightCamView)
        .field("leftMaterial", &PhycamViews::leftMaterial)
        .field("rightMaterial", &PhycamViews::rightMaterial)
        .field("harleyLeft", &PhycamViews::harleyLeft)
        .field("harleyRight", &PhycamViews::harleyRight)
        .field("harleyLeftMat", &PhycamViews::harleyLeftMat)
        .field("harleyRightMat", &PhycamViews::harleyRightMat)
        .field("placeCameraPoint", &PhycamViews::placeCameraPoint)
        .field("cameraPointPosition", &PhycamViews::cameraPointPosition)
        .op("changeCamView", &PhycamViews::changeCamView)
        .op("startCameras", &PhycamViews::startCameras)
        .op("slowDownCamera", &PhycamViews::slowDownCamera)
        .op("adjustCam", &PhycamViews::adjustCam)
        .op("oppoCrashCam", &PhycamViews::oppoCrashCam)
        .op("changeBack", &PhycamViews::changeBack)
        .op("cam11View", &PhycamViews::cam11View)
        .op("showCockpitView", &PhycamViews::showCockpitView)
        .op("hideCockpitView", &PhycamViews::hideCockpitView)
        .op("SlowMotion", &PhycamViews::SlowMotion)
        .op("SlowMotionCallBack", &PhycamViews::SlowMotionCallBack)
        .op("closeTimerBundle", &PhycamViews::closeTimerBundle)
        .op("openTimerBundle", &PhycamViews::openTimerBundle);
}

} // namespace dl
