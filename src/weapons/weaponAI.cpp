/*
 * Runs the player's weapons in a race, from model choice to damage. An attack swaps the riding
 * figure for an armed twin, moves the weapon between holster and hand through named timers, and
 * ends in a step that swaps the figures back. resetAll cancels those timers and re-arms the
 * triggers, so it has to run before a new sequence sets its flags. Melee hits come from rays cast
 * during the attack, firearm hits from distance and lane checks. Update copies the rider's state,
 * refreshes the display and reads the keys; shield, boost and purchase panels are handled here
 * too.
 */
#include "weapons/weaponAI.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/Physics.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/core/SharedState.h"
#include "engine/ui/Text.h"
#include "opponents/newLevelCrashed.h"
#include "player/RiderController.h"
#include "world/jeepControl.h"
#include "player/cameraShake.h"
#include "player/floatingScore.h"
#include "player/heavyBikeTurnControls.h"
#include "player/heavyBikeTurns.h"
#include "player/riderSkin.h"
#include "player/startMove.h"
#include "player/turnLevelcontrols.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "services/GameEntry.h"
#include "weapons/WeaponsShared.h"
#include "weapons/projectileLauncher.h"
#include "weapons/swingTrail.h"

namespace dl {

namespace {

// Each path extends the one before, so the order of these constants matters: they are initialised
// from top to bottom. The names must match the model hierarchy exactly, spaces included.
const std::string kB = "Bip01/Bip01 Pelvis/Bip01 Spine";
const std::string kS = kB + "/Bip01 Spine1";
const std::string kL = kS + "/Bip01 Neck/Bip01 L Clavicle/Bip01 L UpperArm/Bip01 L Forearm/Bip01 L Hand";
const std::string kR = kS + "/Bip01 Neck/Bip01 R Clavicle/Bip01 R UpperArm/Bip01 R Forearm/Bip01 R Hand";

const Color kMeleePopupColor{253.0f / 255.0f, 246.0f / 255.0f, 0.0f, 1.0f};
const Vec3 kPopupOffset{0.0f, 2.0f, 4.0f};
const Vec3 kHeavyRocketOffset{0.0f, 0.25f, 0.1f};
const Vec3 kCruiserRocketOffset{0.05f, 0.387f, 0.205f};

// Timed steps of the sequences.
constexpr float kBatDraw = 0.2f, kBatHolster = 0.55f;
constexpr float kPistolDraw = 0.3f, kPistolHolster = 0.925f;
// The draw time is in real seconds: 8/15 s at clip speed 1.5 is the point 0.8 s into the clip.
constexpr float kHeavyShotgunDraw = 8.0f / 15.0f, kHeavyShotgunHolster = 1.4f, kHeavyShotgunSpeed = 1.5f;
constexpr float kCruiserShotgunDraw = 0.4f, kCruiserShotgunHolster = 1.6f;
constexpr float kHeavyMissileLaunch = 0.8334f;

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Unset references are skipped, so callers can list parts that a given model lacks.
void show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->setActive(shown);
}

// A null root gives null, which lets lookups be chained without checks in between.
GameObject* child(GameObject* root, const std::string& path) { return root ? root->findChild(path) : nullptr; }

// Searches depth first and returns the first component with the operation: the object's own
// components, then its children. The default depth of 3 reaches great-grandchildren and stops
// there.
Component* withOperation(GameObject* o, std::string_view op, int depth = 3) {
    if (!o) return nullptr;
    for (const auto& c : o->components())
        if (c->typeInfo() && c->typeInfo()->op(op)) return c.get();
    if (depth > 0)
        for (GameObject* ch : o->children())
            if (Component* c = withOperation(ch, op, depth - 1)) return c;
    return nullptr;
}

// Paints the whole subtree, because the mesh may sit on a child instead of on the named object.
void setTexture(GameObject* o, const std::string& texture) {
    if (!o) return;
    if (auto* m = o->getComponent<MeshRenderer>()) m->setTexture(texture);
    for (GameObject* c : o->children()) setTexture(c, texture);
}

} // namespace

WeaponAIShared& weaponAI::shared() const { return engine().shared().get<WeaponAIShared>(); }

bool weaponAI::soundOff() const { return engine().prefs().getInt(key::SoundOff) != 0; }

// Looked up on every call and null when the figure or its controller is absent, so callers have to
// check it.
RiderController* weaponAI::rider() const {
    GameObject* figure = (bikeID == 1 ? tallguy : fatguy).get();
    return figure ? figure->getComponent<RiderController>() : nullptr;
}

Animation* weaponAI::attackAnimation() const { return attackAnim_; }

// Without an animation this is 0, and steps timed by a clip length are then booked with no delay.
float weaponAI::clipLength(const std::string& clip) const {
    return attackAnim_ ? attackAnim_->clipLength(clip) : 0.0f;
}

// ---------------------------------------------------------------------------
// Creation

void weaponAI::awake() {
    // The order in this method matters. The saved selections and bikeID have to be known before
    // bindFigure, which chooses its paths by them, and the skin, visibility and display steps then
    // work on the references it has filled.
    Engine& e = engine();
    Preferences& p = e.prefs();
    WeaponAIShared& s = shared();
    s.registerInstance(this);
    batColorPref = p.getString(key::batColor);
    // Only a missing key is filled, so a stored count of 0 stays 0.
    if (!p.hasKey(key::missile)) p.setInt(key::missile, kRefill);
    levelID = p.getInt(key::levels);
    // The shared values are reset first, because startedValue is read right after.
    s.resetAtCreation(levelID, p.getInt(key::boosts));
    if (s.startedValue == 0.0f)
        if (Image* fg = boostFG.get()) fg->setFillAmount(0.0f);
    // The car counter belongs to levels 13 and 14. Its parent panel is switched, not just the
    // text, so the background goes with it.
    if (Text* t = carHitText.get())
        if (GameObject* panel = t->gameObject()->parent()) panel->setActive(levelID == 13 || levelID == 14);
    layerMask = kMeleeLayerMask;
    // A launch flag left from an earlier race would start the missile's lifetime in this one.
    e.shared().get<MissileScriptShared>().enabled = false;

    batSelected = p.getInt(key::batSelect);
    pistolSelected = p.getInt(key::pistolSelect);
    callOnce = true;
    // From here on 1 means the heavy rider (tallguy) and 0 the cruiser rider (fatguy).
    bikeID = e.shared().get<BikeSelectionShared>().cruiser() ? 0 : 1;
    // References that are already set win, and the search by name only fills gaps.
    if (!tallguy) tallguy = gameObject()->findChild("tallguyPlayer");
    if (!fatguy) fatguy = gameObject()->findChild("playerFatguy");
    if (!tallWeaponised) tallWeaponised = child(tallguy.get(), "tallWeaponised");
    if (!fatWeaponised) fatWeaponised = child(fatguy.get(), "fatWeaponised");
    bindFigure();
    applyBatSkin();
    hideUnselected();
    refreshHud();

    // A screen 1920 wide gives a label size of 48, and one 1280 wide gives 32.
    labelSize = std::round(float(e.screenWidth()) * 0.025f);
    // The Attack flags tell which attack is running.
    BatLeftAttack = BatRightAttack = axeLeftAttack = axeRightAttack = false;
    isPistolAttack = isShotgunAttack = missileAttack = false;
    // The Once flags are triggers: true means ready. An attack button clears its own, and the step
    // that ends the attack sets it again.
    batLeftOnce = batRightOnce = axeLeftOnce = axeRightOnce = true;
    pistolAttackOnce = shotgunAttackOnce = missileOnce = true;
    audio_ = gameObject()->getComponent<AudioSource>();
}

void weaponAI::start() {
    // In the jeep levels the target is fixed for the whole race: a preset reference first, then
    // the tag, then any jeepControl in the scene. The other levels choose a target at each shot.
    if (levelID == 7 || levelID == 8) {
        if (!target_obj) target_obj = engine().findWithTag("jeep");
        if (!target_obj)
            if (auto* j = engine().findObjectOfType<jeepControl>(true)) target_obj = j->gameObject();
        jeep_ = target_obj ? target_obj->getComponent<jeepControl>() : nullptr;
    }
    if (!cameraShakeScript) cameraShakeScript = engine().findObjectOfType<cameraShake>(true);
}

// Points all the part references at the models of the current rider. The two riders' hierarchies
// name several parts differently, hence the many choices by bike. A part that isn't found becomes
// an empty reference, which show() ignores.
void weaponAI::bindFigure() {
    const bool heavy = bikeID == 1;
    GameObject* figure = (heavy ? tallguy : fatguy).get();
    GameObject* attack = (heavy ? tallWeaponised : fatWeaponised).get();
    normalPlayer = child(figure, "biker-v3");
    weaponisedPlayer = attack;
    // Selection 0 is the plain bat, 1 the axe and 2 the long bat. With the axe chosen, the bat
    // references still point at the plain bat so that it can be hidden.
    const bool longBat = batSelected == 2;
    const std::string batPath = kS + (longBat ? "/long bat" : "/baseball bat");
    batNormal = child(figure, batPath);
    axeNormal = child(figure, kS + (heavy ? "/Axe" : "/geo_axe"));
    pistolNormal = child(figure, kB + "/RootNode(0)/Bip01 Pelvis 1/pistol");
    shotgunNormal = child(figure, kS + "/shotgun/Shotgun_Mesh");
    missileNormal = child(figure, kB + "/missileLauncher");

    batWeaponised = child(attack, batPath);
    axeWeaponised = child(attack, kS + "/Axe");
    pistolWeaponised = child(attack, kB + (heavy ? "/RootNode" : "/RootNode(0)") + "/Bip01 Pelvis 1/pistol");
    shotGunWeaponised = child(attack, kS + "/shotgun/Shotgun_Mesh");
    missileWeaponised = child(attack, heavy ? "missileLauncher" : "group1/missile launcher");

    batLeftInner = child(attack, kL + (heavy ? "/basebat LeftInner" : "/baseball bat left"));
    batRightInner = child(attack, kR + (heavy ? "/basebat RightInner" : "/baseball bat right"));
    axeLeftInner = child(attack, kL + "/geo_axe left");
    axeRightInner = child(attack, kR + "/geo_axe right");
    pistolInner = child(attack, kR + (heavy ? "/pistol LeftInner" : "/pistol"));
    shotgunInner = child(attack, kR + (heavy ? "/Shotgun inner" : "/Shotgun_Mesh"));
    missileInner = child(attack, heavy ? "inner missile" : "group1/missile inner");

    // Trails and the ray origins hang under the hand models or bones, and the trail lookups need
    // the inner references assigned just above.
    SimpleTrail = child(axeLeftInner.get(), "axe left Trail");
    axeRightTrail = child(axeRightInner.get(), "axe right Trail");
    batLeftTrail = child(batLeftInner.get(), heavy ? "batLeft trail" : "baseball left Trail");
    batRightTrail = child(batRightInner.get(), heavy ? "batRight trail" : "bat right Trail");
    leftRaycast = child(attack, kL + "/left raycast");
    rightRaycast = child(attack, kR + "/right raycast");

    attackAnim_ = attack ? attack->getComponent<Animation>() : nullptr;
    if (Animation* a = attackAnim_) {
        // The pistol and bat clips run at double speed, which is why their sequences end after
        // half the clip length. Changing a speed here means changing those timers too.
        a->setSpeed(pistol, 2.0f);
        a->setSpeed(batLeft, 2.0f);
        a->setSpeed(batRight, 2.0f);
        a->setSpeed(missile, 1.0f);
        // The cruiser rider's shotgun clip keeps its own speed, and shotgunSequence makes the same
        // distinction.
        if (heavy) a->setSpeed(shotgun, kHeavyShotgunSpeed);
    }
    // This is the delay from the start of the attack to the launch. The heavy rider uses a fixed
    // time, while the cruiser rider launches halfway, so a 2 s clip launches at 1 s.
    missileAnimLength = heavy ? kHeavyMissileLaunch : clipLength(missile) * 0.5f;

    // The attack model wears the rider's outfit.
    if (GameObject* skin = child(attack, "biker-v3"))
        if (auto* r = skin->getComponent<riderSkin>()) {
            std::string shirt = engine().prefs().getString(key::shirtColor);
            if (!shirt.empty()) r->setTexture(shirt);
        }
}

void weaponAI::applyBatSkin() {
    const bool longBat = batSelected == 2;
    const bool heavy = bikeID == 1;
    GameObject* figure = (heavy ? tallguy : fatguy).get();
    GameObject* attack = weaponisedPlayer.get();
    std::string skin;
    // An index beyond the list leaves the skin empty, and an empty skin means no repainting below.
    auto pick = [&](std::size_t i) {
        if (i < batColor.size()) skin = batColor[i];
    };
    // Red takes entry 1 and blue entry 0. Yellow is tested on its own afterwards, so it wins if
    // the text contains two colours.
    if (contains(batColorPref, "red")) pick(1);
    else if (contains(batColorPref, "blue")) pick(0);
    if (contains(batColorPref, "yellow")) pick(2);
    // The four places a bat can appear: in either hand of the armed figure, and holstered on each
    // of the two figures. Entries may be null.
    GameObject* longs[] = {child(batLeftInner.get(), "longBat"), child(batRightInner.get(), "longBat"),
                           child(figure, kS + "/long bat"), child(attack, kS + "/long bat")};
    GameObject* plains[] = {child(batLeftInner.get(), heavy ? "skin" : "basebat LeftInner"),
                            child(batRightInner.get(), heavy ? "skin" : "basebat RightInner"),
                            child(figure, kS + "/baseball bat"), child(attack, kS + "/baseball bat")};
    for (GameObject* o : longs) {
        if (!o) continue;
        // Only the long bats are ever painted, and only when one is selected.
        if (longBat && !skin.empty()) setTexture(o, skin);
        o->setActive(longBat);
    }
    // The axe selection also comes through here and switches the holstered plain bats on, so the
    // two calls after this loop have to hide them again.
    for (GameObject* o : plains)
        if (o) o->setActive(!longBat);
    // The two holstered bats of the other kind never show.
    show(batNormal, batSelected != 1);
    show(batWeaponised, batSelected != 1);
}

// Brings both figures to the resting state: the selected weapons holstered, the hands empty and
// the trails stopped. A firearm selection of 0 is the pistol, 1 the shotgun and 2 the missile
// launcher; any other value leaves all three hidden.
void weaponAI::hideUnselected() {
    const bool axe = batSelected == 1;
    show(batNormal, !axe);
    show(batWeaponised, !axe);
    show(axeNormal, axe);
    show(axeWeaponised, axe);
    show(axeLeftInner, false);
    show(axeRightInner, false);
    show(batLeftInner, false);
    show(batRightInner, false);
    show(pistolNormal, pistolSelected == 0);
    show(pistolWeaponised, pistolSelected == 0);
    show(shotgunNormal, pistolSelected == 1);
    show(shotGunWeaponised, pistolSelected == 1);
    show(missileNormal, pistolSelected == 2);
    show(missileWeaponised, pistolSelected == 2);
    show(pistolInner, false);
    show(shotgunInner, false);
    show(missileInner, false);
    for (auto* t : {&SimpleTrail, &axeRightTrail, &batLeftTrail, &batRightTrail})
        if (GameObject* g = t->get())
            if (auto* trail = g->getComponent<swingTrail>()) trail->StopTrail();
}

void weaponAI::refreshHud() {
    const bool axe = batSelected == 1;
    if (Image* i = axeLeft.get()) i->sprite = axe ? axeLeftSprite : batLeftSprite;
    if (Image* i = axeRight.get()) i->sprite = axe ? axeRightSprite : batRightSprite;
    if (Text* t = axeLeftLabel.get()) t->setText(axe ? "AXE" : "BAT");
    if (Text* t = axeRightLabel.get()) t->setText(axe ? "AXE" : "BAT");
    // Above 2 no firearm is selected, so there is no count to show.
    if (pistolSelected > 2)
        if (Text* b = bullets.get()) b->gameObject()->setActive(false);
    if (Image* i = bulletBtnBG.get()) i->sprite = pistolSelected > 1 ? missileBtn : bulletBtn;
}

// ---------------------------------------------------------------------------
// Model swap

void weaponAI::resetCameraView() {
    // Only views 11 and 12 are left for an attack; any other view is kept. The counter is written
    // before the call, so changeCamView runs with the chase view already chosen.
    auto& views = engine().shared().get<PhycamViewsShared>();
    if (views.counter != 11 && views.counter != 12) return;
    views.counter = PhycamViewsShared::kChaseView;
    Component* cam = mainCamera ? mainCamera.get() : views.instance.get();
    if (cam) cam->call("changeCamView");
}

// Starts the swap to the armed figure. The riding figure's holstered weapons are separate objects
// and have to be hidden one by one. The armed figure's holster isn't touched here; resetAll has to
// have filled it before.
void weaponAI::turnPlayerOff() {
    resetCameraView();
    // This also switches on the melee rays in fixedUpdate.
    isAttacking = true;
    show(normalPlayer, false);
    show(weaponisedPlayer, true);
    for (auto* r : {&batNormal, &axeNormal, &pistolNormal, &shotgunNormal, &missileNormal}) show(*r, false);
}

// Fills the holster of one figure only: the riding one when riding is true, otherwise the armed
// one.
void weaponAI::showHolstered(bool riding) {
    const bool axe = batSelected == 1;
    if (riding) {
        show(batNormal, !axe);
        show(axeNormal, axe);
        show(pistolNormal, pistolSelected == 0);
        show(shotgunNormal, pistolSelected == 1);
        show(missileNormal, pistolSelected == 2);
    } else {
        show(batWeaponised, !axe);
        show(axeWeaponised, axe);
        show(pistolWeaponised, pistolSelected == 0);
        show(shotGunWeaponised, pistolSelected == 1);
        show(missileWeaponised, pistolSelected == 2);
    }
}

// Ends an attack, whether it ran out or was broken off. Setting callOnce allows the next swing to
// score, since meleeRay clears it after a hit.
void weaponAI::turnPlayerOn() {
    isAttacking = false;
    show(normalPlayer, true);
    show(weaponisedPlayer, false);
    showHolstered(true);
    callOnce = true;
}

// The steps of the attack sequences. The out-of-range warning and the boost
// run their own timers, which an attack must not cut short (a cancelled
// warning would stay on screen).
const char* const kAttackSteps[] = {"ChangeBat",     "ChangeBatBack", "batSwingOver", "pistolDrawn",
                                    "PistolFire",    "pistolHolstered", "pistolOver", "shotgunDrawn",
                                    "ShotGunFire",   "shotgunHolstered", "shotgunOver", "missileDamage",
                                    "missileOver"};

// Breaks off whatever attack is running. It leaves isAttacking and the visible figure alone, so
// the caller has to follow with either a new sequence or turnPlayerOn.
void weaponAI::resetAll() {
    for (const char* step : kAttackSteps) cancelInvoke(step);
    // A rider who is crashing, dead or unstable keeps the current animation instead of snapping
    // back to the riding pose.
    if (!crash && !isdead && !unstable) {
        if (RiderController* r = rider())
            if (Animation* a = r->animation()) a->play("race");
        if (attackAnim_) attackAnim_->play("race");
    }
    for (auto* t : {&SimpleTrail, &axeRightTrail, &batLeftTrail, &batRightTrail})
        if (GameObject* g = t->get())
            if (auto* trail = g->getComponent<swingTrail>()) trail->StopTrail();
    // False selects the armed figure, so its weapons are back in their holsters before the next
    // attack takes one out.
    showHolstered(false);
    for (auto* r : {&batLeftInner, &batRightInner, &axeLeftInner, &axeRightInner, &pistolInner, &shotgunInner})
        show(*r, false);
    // Every sequence sets its own flag after this point; clearing them later would make ChangeBat
    // pick the wrong weapon.
    BatLeftAttack = BatRightAttack = axeLeftAttack = axeRightAttack = false;
    isPistolAttack = isShotgunAttack = missileAttack = false;
    batLeftOnce = batRightOnce = axeLeftOnce = axeRightOnce = true;
    pistolAttackOnce = shotgunAttackOnce = missileOnce = true;
}

// Both calls are needed: resetAll stops the pending steps, and turnPlayerOn brings the riding
// figure back.
void weaponAI::revive() {
    resetAll();
    turnPlayerOn();
}

// ---------------------------------------------------------------------------
// Sound

void weaponAI::playSound(const std::string& clip) {
    // The sound setting is read at every call, so a change made during the race takes effect with
    // the next sound.
    if (clip.empty() || soundOff()) return;
    if (!audio_) audio_ = gameObject()->getComponent<AudioSource>();
    if (audio_) audio_->playOneShot(clip);
}

// The entry is an index into the player object's audio sources in component order. Melee uses 2
// and firearms use 0, and an index out of range plays nothing.
void weaponAI::playPersistent(int entry) {
    // The menu's persistent sound player, when the front end left one alive.
    GameObject* player = engine().find("SceneNoDisObj");
    if (!player || soundOff()) return;
    std::vector<AudioSource*> sources;
    player->getComponents(sources);
    if (entry >= 0 && entry < int(sources.size())) sources[std::size_t(entry)]->play();
}

// ---------------------------------------------------------------------------
// Melee

void weaponAI::AxeAttack_Left() {
    playPersistent(2);
    resetCameraView();
    if ((batSelected == 0 || batSelected == 2) && batLeftOnce) {
        playSound(batSound);
        resetAll();
        // This has to follow resetAll, which sets all triggers to ready. Until batSwingOver sets
        // it again, further presses on this side start no new swing.
        batLeftOnce = false;
        BatAttack(true, false);
    } else if (batSelected == 1 && axeLeftOnce) {
        playSound(axeSound);
        resetAll();
        BatAttack(true, true);
        axeLeftOnce = false;
    }
}

// Each side has its own trigger, so a right swing may begin during a left one. resetAll then drops
// the left swing's remaining steps and makes its trigger ready again.
void weaponAI::AxeAttack_Right() {
    playPersistent(2);
    resetCameraView();
    if ((batSelected == 0 || batSelected == 2) && batRightOnce) {
        playSound(batSound);
        resetAll();
        batRightOnce = false;
        BatAttack(false, false);
    } else if (batSelected == 1 && axeRightOnce) {
        playSound(axeSound);
        resetAll();
        BatAttack(false, true);
        axeRightOnce = false;
    }
}

// Callers run resetAll first, so exactly one of the four attack flags is set when the timed steps
// look at them. The weapon reaches the hand after 0.2 s and returns to the holster after 0.55 s.
void weaponAI::BatAttack(bool left, bool axe) {
    if (axe) (left ? axeLeftAttack : axeRightAttack) = true;
    else (left ? BatLeftAttack : BatRightAttack) = true;
    turnPlayerOff();
    invoke("ChangeBat", kBatDraw);
    invoke("ChangeBatBack", kBatHolster);
    if (attackAnim_) attackAnim_->play(left ? batLeft : batRight);
    // The left clip's length times swings on both sides. It is halved for the double clip speed,
    // so a clip of 1.6 s ends the swing after 0.8 s.
    invoke("batSwingOver", clipLength(batLeft) * 0.5f);
}

// Works out hand and weapon from the attack flags, since a timed step takes no arguments. The
// holstered model is hidden as the one in the hand appears, so the weapon is never seen twice.
void weaponAI::ChangeBat() {
    const bool left = BatLeftAttack || axeLeftAttack;
    const bool axe = axeLeftAttack || axeRightAttack;
    const Ref<GameObject>& trail = axe ? (left ? SimpleTrail : axeRightTrail) : (left ? batLeftTrail : batRightTrail);
    show(axe ? axeWeaponised : batWeaponised, false);
    show(axe ? (left ? axeLeftInner : axeRightInner) : (left ? batLeftInner : batRightInner), true);
    if (GameObject* g = trail.get())
        if (auto* t = g->getComponent<swingTrail>()) t->StartTrail();
}

// Clears both hands and all trails whichever side swung, and returns the weapon to the armed
// figure's holster, as that figure stays visible until batSwingOver.
void weaponAI::ChangeBatBack() {
    for (auto* t : {&SimpleTrail, &axeRightTrail, &batLeftTrail, &batRightTrail})
        if (GameObject* g = t->get())
            if (auto* trail = g->getComponent<swingTrail>()) trail->StopTrail();
    const bool axe = axeLeftAttack || axeRightAttack;
    show(axe ? axeWeaponised : batWeaponised, true);
    for (auto* r : {&batLeftInner, &batRightInner, &axeLeftInner, &axeRightInner}) show(*r, false);
}

// The triggers are set from the attack flags, so they must be handled before the flags are cleared
// on the line below them.
void weaponAI::batSwingOver() {
    if (BatLeftAttack) batLeftOnce = true;
    if (BatRightAttack) batRightOnce = true;
    if (axeLeftAttack) axeLeftOnce = true;
    if (axeRightAttack) axeRightOnce = true;
    BatLeftAttack = BatRightAttack = axeLeftAttack = axeRightAttack = false;
    turnPlayerOn();
}

// Both hands are tested at every physics step of an attack, left first. If the left hand scores,
// callOnce stops the right one in the same step.
void weaponAI::fixedUpdate() {
    if (!isAttacking) return;
    meleeRay(leftRaycast.get(), true);
    meleeRay(rightRaycast.get(), false);
}

void weaponAI::meleeRay(GameObject* from, bool left) {
    // The ray goes straight down from the hand, so it finds a rider when the weapon passes over
    // one. callOnce limits an attack to one scored hit.
    if (!from || !callOnce) return;
    RaycastHit hit;
    if (!physics::raycast(engine(), from->transform().position(), Vec3(0.0f, -1.0f, 0.0f), kMeleeRay, hit,
                          std::uint32_t(layerMask)))
        return;
    // Prefers the root reported by the ray and otherwise climbs from the object that was struck.
    GameObject* root = hit.root ? hit.root : (hit.gameObject ? hit.gameObject->root() : nullptr);
    if (!root) return;
    // The names are matched by substring, so numbered or copied opponents are recognised too.
    if (!contains(root->name(), "opponentFatguy") && !contains(root->name(), "opponentTallguys")) return;
    const float dx = root->transform().position().x - transform().position().x;
    if (left ? dx > kLeftReach : dx > kRightReach) return;
    const bool bat = BatLeftAttack || BatRightAttack;
    hitRider(root, bat ? "bat" : "axe");
    showHit(hit.point);
    playerRider(engine().shared()).score += kMeleeScore;
    RiderController* r = rider();
    // The rider's own popup template comes first, then this component's. With neither, a plain
    // floatingScore object is built below.
    GameObject* tpl = r && r->scorePopup ? r->scorePopup.get() : scorePopup.get();
    const Vec3 at = transform().position() + kPopupOffset;
    GameObject* popup = nullptr;
    if (tpl) {
        popup = engine().instantiate(tpl, at, identityQuat());
    } else {
        popup = engine().createObject("scorePopup");
        popup->transform().setPosition(at);
        popup->addComponent<floatingScore>();
    }
    if (popup) {
        popup->setActive(true);
        // A template may carry either kind of text, so each one present gets the score and colour.
        if (auto* f = popup->getComponent<floatingScore>()) {
            f->text = "+" + std::to_string(kMeleeScore);
            f->color = kMeleePopupColor;
        }
        if (auto* t = popup->getComponent<Text>()) {
            t->setText("+" + std::to_string(kMeleeScore));
            t->color = kMeleePopupColor;
        }
        engine().destroy(popup, 1.5f);
    }
    // Reached only after a real hit; a ray that found nothing leaves the swing free to score at a
    // later step.
    callOnce = false;
}

// Opponents with newLevelCrashed on their root are told directly. Everything else is searched by
// operation name, and an object without that operation is left alone.
void weaponAI::hitRider(GameObject* bike, const std::string& weaponName) {
    if (!bike) return;
    if (auto* crashed = bike->root()->getComponent<newLevelCrashed>()) {
        crashed->opponentAttacked(weaponName);
        return;
    }
    // Anything else that takes hits by the same entry (a stand-in rider).
    if (Component* c = withOperation(bike, "opponentAttacked")) c->call("opponentAttacked", weaponName);
}

// ---------------------------------------------------------------------------
// Firearms

void weaponAI::WeaponFire() {
    Engine& e = engine();
    playPersistent(0);
    // Brings the race back to normal speed, with physics at 50 steps per second, before any attack
    // timer is booked.
    e.time().timeScale = 1.0f;
    e.time().fixedDeltaTime = 0.02f;
    Preferences& p = e.prefs();
    // Refills only a count of exactly 0. The press that finds the stock empty does nothing else,
    // and the next press fires.
    auto refill = [&p](const std::string& k) {
        if (p.getInt(k) == 0) {
            p.setInt(k, kRefill);
            p.flush();
        }
    };
    if (pistolSelected == 0) {
        if (!pistolAttackOnce) return;
        // Pistol and shotgun draw on the same ammunition count.
        if (p.getInt(key::ammos) >= 1) {
            resetAll();
            pistolSequence();
            // Cleared last, because resetAll has just made it ready; pistolOver restores it.
            pistolAttackOnce = false;
        } else {
            refill(key::ammos);
        }
    } else if (pistolSelected == 1) {
        if (!shotgunAttackOnce) return;
        if (p.getInt(key::ammos) >= 1) {
            resetAll();
            shotgunSequence();
            shotgunAttackOnce = false;
        } else {
            refill(key::ammos);
        }
    } else if (pistolSelected == 2) {
        // The stock is checked before the trigger here. After the last missile has been launched,
        // a press during that same attack already refills the stock.
        if (p.getInt(key::missile) < 1) {
            refill(key::missile);
        } else if (missileOnce) {
            resetAll();
            missileSequence();
            missileOnce = false;
        }
    }
}

// Fractions of the clip length allow for the double speed. With a 2 s clip the pistol is drawn at
// 0.3 s, fires at 0.5 s, is holstered at 0.925 s and the attack ends at 1 s.
void weaponAI::pistolSequence() {
    isPistolAttack = true;
    turnPlayerOff();
    if (attackAnim_) attackAnim_->play(pistol);
    invoke("pistolDrawn", kPistolDraw);
    invoke("PistolFire", clipLength(pistol) * 0.25f);
    invoke("pistolHolstered", kPistolHolster);
    invoke("pistolOver", clipLength(pistol) * 0.5f);
}

void weaponAI::pistolDrawn() {
    show(pistolWeaponised, false);
    show(pistolInner, true);
}

void weaponAI::pistolHolstered() {
    show(pistolInner, false);
    show(pistolWeaponised, true);
}

// Every firearm ends this way: flag cleared, trigger ready, riding figure back. If resetAll
// cancels this step, it restores the flag and trigger itself.
void weaponAI::pistolOver() {
    isPistolAttack = false;
    pistolAttackOnce = true;
    turnPlayerOn();
}

void weaponAI::PistolFire() {
    ++shots;
    playSound(shotSound);
    // The launcher only draws the flash and tracer; the hit is decided separately by pistolDamage.
    if (auto* l = pistolControl.get()) l->Shoot();
    // Set before pistolDamage, which may call the jeep's onFire.
    if (levelID == 7 || levelID == 8) engine().shared().get<JeepControlShared>().gunName = "pistol";
    pistolDamage("pistol", kPistolRange);
}

void weaponAI::shotgunSequence() {
    const bool heavy = bikeID == 1;
    isShotgunAttack = true;
    turnPlayerOff();
    if (attackAnim_) attackAnim_->play(shotgun);
    const float len = clipLength(shotgun);
    invoke("shotgunDrawn", heavy ? kHeavyShotgunDraw : kCruiserShotgunDraw);
    // The shot falls in the middle of the clip as played. For the heavy rider a 1.8 s clip at
    // speed 1.5 fires at 0.6 s, for the cruiser rider at 0.9 s.
    invoke("ShotGunFire", heavy ? len * 0.5f / kHeavyShotgunSpeed : len * 0.5f);
    invoke("shotgunHolstered", heavy ? kHeavyShotgunHolster : kCruiserShotgunHolster);
    // The full clip length is used for both riders, so the heavy rider's faster clip finishes
    // before the figures are swapped back.
    invoke("shotgunOver", len);
}

void weaponAI::shotgunDrawn() {
    show(shotGunWeaponised, false);
    show(shotgunInner, true);
}

void weaponAI::shotgunHolstered() {
    show(shotgunInner, false);
    show(shotGunWeaponised, true);
}

void weaponAI::shotgunOver() {
    isShotgunAttack = false;
    shotgunAttackOnce = true;
    turnPlayerOn();
}

// Follows the same steps as PistolFire, but with the shotgun's range and a name that explodeCar
// counts as two hits.
void weaponAI::ShotGunFire() {
    ++shots;
    playSound(shotSound);
    if (auto* l = shotgunControl.get()) l->Shoot();
    if (levelID == 7 || levelID == 8) engine().shared().get<JeepControlShared>().gunName = "shotgun";
    pistolDamage("shotgun", kShotgunRange);
}

void weaponAI::missileSequence() {
    missileAttack = true;
    turnPlayerOff();
    if (attackAnim_) attackAnim_->play(missile);
    // The missile is paid for at the start of the attack, so one broken off by a crash before the
    // launch still costs a missile.
    missileAttackFtn();
    invoke("missileDamage", missileAnimLength);
    invoke("missileOver", clipLength(missile));
}

void weaponAI::missileAttackFtn() {
    Preferences& p = engine().prefs();
    // The key handlers can start this sequence without looking at the stock, so the count is kept
    // from going below 0 here.
    if (int m = p.getInt(key::missile); m > 0) {
        p.setInt(key::missile, m - 1);
        p.flush();
    }
    show(missileWeaponised, false);
    show(missileInner, true);
}

void weaponAI::missileDamage() {
    ++shots;
    show(missileInner, false);
    show(missileWeaponised, true);
    // The rocket is moved to the launcher before it is shown, with an offset that suits the
    // rider's model.
    if (GameObject* r = rocket.get()) {
        r->transform().setPosition(transform().position() + (bikeID == 1 ? kHeavyRocketOffset : kCruiserRocketOffset));
        r->setActive(true);
    }
    // This tells missileScript to start the missile's lifetime. Its awake clears the flag, so the
    // flag is raised after the rocket has been switched on.
    engine().shared().get<MissileScriptShared>().enabled = true;
    playSound(missileSound);
    if (levelID == 7 || levelID == 8) engine().shared().get<JeepControlShared>().gunName = "missile";
    // In levels 13 and 14 the flying missile wrecks cars by touching them, so the distance check
    // is left out.
    if (levelID != 13 && levelID != 14) pistolDamage("missile", kMissileRange);
}

void weaponAI::missileOver() {
    missileAttack = false;
    missileOnce = true;
    turnPlayerOn();
}

// ---------------------------------------------------------------------------
// Damage

bool weaponAI::sameLane(float a, float b, float l1, float l2, float l3) {
    // With l1 > l2 > l3 the road has four strips, and both x values must lie in the same one. For
    // limits 2, 0 and -2, the values 1 and 0.5 match but 1 and -1 don't. A value exactly on l1 or
    // l2 can match the strips on both sides.
    return (a >= l1 && b >= l1) || (a >= l2 && a <= l1 && b >= l2 && b <= l1) ||
           (a >= l3 && a <= l2 && b >= l3 && b <= l2) || (a < l3 && b < l3);
}

// Looser than sameLane. With l1 > l2 > l3 only l3 separates the two: for limits 2, 0 and -2, a
// rider at -1 matches a player at 3, but a rider at -3 doesn't match a player at -1.
bool weaponAI::leftRiderLane(float r, float p, float l1, float l2, float l3) {
    return (r >= l1 && p >= l1) || (r >= l2 && p >= l2) || (r >= l3 && p >= l3) || (r < l3 && p < l3);
}

// The mirror image, where only l1 separates the two. With the same limits a rider at 1 matches a
// player at -3, but a rider at 3 doesn't match a player at 1.
bool weaponAI::rightRiderLane(float r, float p, float l1, float l2, float l3) {
    return (r <= l3 && p <= l3) || (r <= l2 && p <= l2) || (r <= l1 && p <= l1) || (r > l1 && p > l1);
}

// Returns null when nothing with the tag lies ahead. Squared distances give the same order without
// a square root, and of two equally near objects the first one found is kept. The list is a reused
// member, so its contents last only until the next call.
GameObject* weaponAI::nearestAhead(const char* tag, const Vec3& from) {
    scratch_.clear();
    engine().findAllWithTag(tag, scratch_);
    GameObject* best = nullptr;
    float bestD = 0.0f;
    for (GameObject* o : scratch_) {
        Vec3 p = o->transform().position();
        if (p.z <= from.z) continue;
        Vec3 d = p - from;
        float d2 = glm::dot(d, d);
        if (!best || d2 < bestD) {
            best = o;
            bestD = d2;
        }
    }
    return best;
}

// The copy removes itself after kHitEffectSeconds, and without a template a hit simply shows
// nothing.
void weaponAI::showHit(const Vec3& at) {
    GameObject* tpl = hitEffect.get();
    if (!tpl) return;
    if (GameObject* fx = engine().instantiate(tpl, at, identityQuat())) {
        fx->setActive(true);
        engine().destroy(fx, kHitEffectSeconds);
    }
}

void weaponAI::outOfRangeWarning() {
    outOfRange = true;
    invoke("outOfRangeOff", kOutOfRangeSeconds);
}

void weaponAI::outOfRangeOff() { outOfRange = false; }

void weaponAI::pistolDamage(const std::string& weaponName, float range) {
    Engine& e = engine();
    const Vec3 me = transform().position();
    // The target is what receives the hit, while measured is the object whose position decides
    // range and lane. They differ when the moving part isn't the one that handles damage.
    GameObject* target = nullptr;
    GameObject* measured = nullptr;
    if (levelID == 6) {
        target = nearestAhead("Gangster", me);
        // A gangster is measured at its parent if it has one.
        measured = target && target->parent() ? target->parent() : target;
    } else if (levelID == 7 || levelID == 8) {
        target = target_obj.get();
        // The jeep's body moves; its holder stays where the scene put it.
        jeepControl* j = jeep_.get();
        measured = j && j->enemyCar ? j->enemyCar.get() : target;
        // An enemy car that has been switched off can't be hit and gives no range warning either.
        if (measured && !measured->activeInHierarchy()) target = measured = nullptr;
    } else if (levelID == 13 || levelID == 14) {
        target = measured = nearestAhead("newLevelHurdle", me);
    }
    // The jeep levels keep the target found in start; elsewhere the field follows the latest shot
    // and becomes empty when nothing is ahead.
    if (levelID != 7 && levelID != 8) target_obj = target;
    if (target && measured) {
        dist = glm::distance(measured->transform().position(), me);
        const bool lane = sameLane(measured->transform().position().x, me.x, lane1, lane2, lane3);
        // Range is tested before the lane, so the warning also appears for a target in another
        // lane. A target within 1 unit is ignored without a warning.
        if (dist > range) {
            outOfRangeWarning();
        } else if (dist > 1.0f && lane) {
            showHit(measured->transform().position() + Vec3(0.0f, 0.8f, 0.0f));
            if (levelID == 6) {
                // The operation may sit on the gangster's own subtree or on its parent's, so both
                // are tried in that order.
                if (Component* g = withOperation(target, "gangsterDeath")) g->call("gangsterDeath");
                else if (Component* g2 = withOperation(target->parent(), "gangsterDeath")) g2->call("gangsterDeath");
                Component* cam = mainCamera ? mainCamera.get() : e.shared().get<PhycamViewsShared>().instance.get();
                if (cam) cam->call("oppoCrashCam");
            } else if (levelID == 7 || levelID == 8) {
                if (jeepControl* j = jeep_.get()) j->onFire();
                else if (Component* c = withOperation(target, "onFire")) c->call("onFire");
            } else {
                explodeCar(target, weaponName);
            }
        }
    }

    // The riders, left first.
    for (int i = 0; i < 2; ++i) {
        // Riders are tested in every level and whatever happened to the main target, so one shot
        // can hit a car and both riders.
        GameObject* b = (i == 0 ? leftBike : rightBike).get();
        if (!b) continue;
        const Vec3 rp = b->transform().position();
        const float ahead = rp.z - me.z;
        // Only the distance along z counts here, unlike the full distance used above. Riders also
        // get a little more range than cars, by kRiderExtraRange.
        if (ahead < kRiderMinAhead || ahead > range + kRiderExtraRange) continue;
        const bool lane = i == 0 ? leftRiderLane(rp.x, me.x, lane1, lane2, lane3)
                                 : rightRiderLane(rp.x, me.x, lane1, lane2, lane3);
        if (lane) {
            hitRider(b, weaponName);
            showHit(rp + Vec3(0.0f, 1.2f, 0.0f));
        }
    }
}

// Expects the nesting holder, body, struck part, with startMove on the holder; anything else is
// ignored. The damage builds up in the car's own hitCounter, so hits from different weapons add
// together.
void weaponAI::explodeCar(GameObject* struck, const std::string& weaponName) {
    if (!struck) return;
    GameObject* body = struck->parent();
    GameObject* holder = body ? body->parent() : nullptr;
    auto* move = holder ? holder->getComponent<startMove>() : nullptr;
    if (!move) return;
    // A car takes 3 points: three pistol hits, two shotgun hits, or one of each. A single shotgun
    // hit leaves it at 2, and only the hit sound plays.
    if (weaponName == "pistol") move->hitCounter += 1;
    else if (weaponName == "shotgun") move->hitCounter += 2;
    if (move->hitCounter < 3) {
        playSound(carHitSound);
        return;
    }
    // The counter stays at 3 or more afterwards, so this check is what keeps a wrecked car from
    // being counted again.
    if (move->missileHit) return;
    WeaponAIShared& s = shared();
    if (s.noOfCarsHit > 0) s.noOfCarsHit -= 1;
    playSound(explosionSound);
    move->missileHit = true;
    // Child 1 of the holder is the wreck, shown in place of the body.
    if (GameObject* wreck = holder->child(1)) wreck->setActive(true);
    body->setActive(false);
    if (cameraShake* shaker = cameraShakeScript.get()) shaker->shake(0.1f, 0.1f);
}

// ---------------------------------------------------------------------------
// Frame

bool weaponAI::racingShown() {
    // Relies on the state flags that update copies from the rider, so update calls it after
    // refreshing them.
    SharedState& s = engine().shared();
    return s.get<HandleArrowShared>().start && !isdead && !crash && s.get<TiltControlShared>().startTiltAfterCam &&
           !levelClear;
}

void weaponAI::update() {
    Engine& e = engine();
    SharedState& s = e.shared();
    // The rest of the frame works on these copies. Without a rider controller they keep their last
    // values.
    if (RiderController* r = rider()) {
        crash = r->crash;
        unstable = r->unstability;
        isdead = r->flags().isdead;
        levelClear = r->flags().levelClear;
    }
    Preferences& p = e.prefs();
    if (Text* b = bullets.get()) {
        const std::string value = std::to_string(p.getInt(pistolSelected == 2 ? key::missile : key::ammos));
        // The text is set only when the number has changed.
        if (b->text != value) b->setText(value);
    }
    if (Text* c = carHitText.get()) {
        const std::string value = std::to_string(s.get<WeaponAIShared>().noOfCarsHit);
        if (c->text != value) c->setText(value);
    }
    // The armed figure can still be visible after isAttacking was cleared, so both signs are
    // checked.
    const bool attackShown = weaponisedPlayer && weaponisedPlayer->activeSelf();
    // A crash or wobble breaks the attack off and brings the riding figure back, so that it can
    // show the fall.
    if ((crash || unstable) && (isAttacking || attackShown)) {
        resetAll();
        turnPlayerOn();
    }
    const bool shown = racingShown();
    if (GameObject* c = canvas.get(); c && c->activeSelf() != shown) c->setActive(shown);
    if (GameObject* b = boostBG.get(); b && b->activeSelf() != shown) b->setActive(shown);
    // This comes after the crash handling, which may have just put the holstered weapons back on
    // show. turnPlayerOn isn't called here for the same reason.
    if (isdead) {
        if (isAttacking || attackShown) resetAll();
        isAttacking = false;
        show(boostBG, false);
        show(weaponisedPlayer, false);
        for (auto* r : {&batNormal, &axeNormal, &pistolNormal, &shotgunNormal, &missileNormal}) show(*r, false);
    }

    Input& in = e.input();
    // The shield button's key (E, or a controller's B).
    if (shown && in.action("shield")) shieldBtnClicked();
    // The bat keys are the remappable weapon actions (Z and X, the triggers, unless rebound).
    if (in.action("leftWeapon")) { resetAll(); BatAttack(true, false); }
    if (in.action("rightWeapon")) { resetAll(); BatAttack(false, false); }
    // The boost button's key (Space, a controller's stick press, unless rebound).
    if (shown && in.action("boost") && !s.get<WeaponAIShared>().anyBundleOpened()) BoostClick();
    // These keys start a sequence directly, whatever weapon is selected and whether or not its
    // trigger is ready. N and M swing the axe left and right, W fires the shotgun and L the
    // missile.
    if (in.keyDown(Key::N)) { resetAll(); BatAttack(true, true); }
    if (in.keyDown(Key::M)) { resetAll(); BatAttack(false, true); }
    if (in.keyDown(Key::W)) { resetAll(); shotgunSequence(); }
    if (in.keyDown(Key::L)) { resetAll(); missileSequence(); }
    // An open purchase panel blocks firing, so a press meant for the panel doesn't start an
    // attack.
    if (in.action("fire") && !s.get<WeaponAIShared>().anyBundleOpened() && !s.get<PhycamViewsShared>().slowBundleOpened) {
        if (pistolSelected == 2 && missileOnce) {
            resetAll();
            missileSequence();
            missileOnce = false;
        } else if (pistolSelected == 1 && shotgunAttackOnce) {
            resetAll();
            shotgunSequence();
            shotgunAttackOnce = false;
        } else if (pistolSelected == 0 && pistolAttackOnce) {
            // Unlike WeaponFire, which refills an empty count, this path opens the ammunition
            // panel.
            if (p.getInt(key::ammos) <= 0) {
                openAmmoPanel();
            } else {
                resetAll();
                pistolSequence();
                pistolAttackOnce = false;
            }
        }
    }
}

void weaponAI::onGUI() {
    if (!outOfRange) return;
    if (engine().shared().get<EndlessmodeGraphicsShared>().gameMode != game_mode::Idle) return;
    const float w = float(engine().screenWidth()), h = float(engine().screenHeight());
    // The position scales with the screen: at 1920 by 1080 the label starts at 768, 324.
    guiLabel(engine(), Rect{0.4f * w, 0.3f * h, 0.3f * w, 0.5f * w}, "Out Of Range!!", labelSize, labelColor);
}

// ---------------------------------------------------------------------------
// Power-ups

void weaponAI::openPanel(GameObject* panel, bool& flag, bool isShieldPanel) {
    // The flag is passed by reference into the shared group, where the key handling looks for open
    // panels. Time stops until closeBundle sets the scale back to 1, so every opened panel has to
    // end there.
    Engine& e = engine();
    if (panel) panel->setActive(true);
    flag = true;
    show(cashBg, true);
    if (Text* t = totalCoinsText.get()) t->setText(std::to_string(e.prefs().getInt(key::cash)));
    e.time().timeScale = 0.0f;
    if (isShieldPanel && !soundOff()) setListenerVolume(1.0f);
}

void weaponAI::openAmmoPanel() { openPanel(ammoPanel.get(), shared().ammoBundleOpened, false); }
void weaponAI::openShieldPanel() { openPanel(shieldPanel.get(), shared().shieldBundleOpened, true); }

// Closes all panels at once, so it doesn't need to know which one was open. Boosts and cash are
// read again because their stored values may have changed while the panel was up.
void weaponAI::closeBundle() {
    Engine& e = engine();
    WeaponAIShared& s = shared();
    s.startedValue = float(e.prefs().getInt(key::boosts));
    s.boostBundleOpened = s.ammoBundleOpened = s.shieldBundleOpened = s.missileBundleOpened = false;
    for (auto* r : {&boostPanel, &ammoPanel, &shieldPanel, &missilePanel, &cashBg}) show(*r, false);
    if (Text* t = totalCoinsText.get()) t->setText(std::to_string(e.prefs().getInt(key::cash)));
    e.time().timeScale = 1.0f;
    if (!soundOff()) setListenerVolume(1.0f);
}

void weaponAI::shieldBtnClicked() {
    Engine& e = engine();
    auto& bike = e.shared().get<HeavyBikeTurnsShared>();
    // With a shield already on, a press costs nothing.
    if (bike.shieldOn) return;
    Preferences& p = e.prefs();
    if (p.getInt(key::shields) <= 0) {
        openShieldPanel();
        return;
    }
    // One shield moves from stock to used: with 3 in stock and 4 used, the result is 2 and 5. Both
    // are written out before the shield is requested.
    p.setInt(key::shieldUsed, p.getInt(key::shieldUsed) + 1);
    p.setInt(key::shields, p.getInt(key::shields) - 1);
    p.flush();
    // This only raises a request; shieldOn isn't set here.
    bike.activateShield = true;
}

// Only asks for the rewarded video. No count changes here; BoostAdCallBack does the counting and
// starts the boost.
void weaponAI::BoostClick() { GameEntry::Ad(engine()).ShowRewardedVideoAd({std::string("Boost")}); }

void weaponAI::BoostAdCallBack() {
    Preferences& p = engine().prefs();
    p.setInt(key::boostTimerUsed, p.getInt(key::boostTimerUsed) + 1);
    p.setInt(key::boosts, p.getInt(key::boosts) - 1);
    p.flush();
    // A successful call hands the boost and its ending over to the booster, so boostOver is booked
    // only when this fails.
    if (Component* b = booster.get(); b && b->call("startBoost")) return;
    // Without the pickup's boost runner the bike still gets its 5 s of boost.
    engine().shared().get<HeavyBikeTurnsShared>().boostbool = true;
    invoke("boostOver", kBoostSeconds);
}

void weaponAI::boostOver() { engine().shared().get<HeavyBikeTurnsShared>().boostbool = false; }

// Without an audio backend the volume is left alone.
void weaponAI::setListenerVolume(float v) {
    if (AudioBackend* a = engine().audio()) a->setListenerVolume(v);
}

// The timers and resetAll refer to steps by string, so the operation names here have to match
// those strings exactly. A new timed attack step needs an entry here and one in kAttackSteps, or
// resetAll won't cancel it.
DL_COMPONENT(weaponAI) {
    b.field("batSelected", &weaponAI::batSelected)
        .field("pistolSelected", &weaponAI::pistolSelected)
        .field("batColorPref", &weaponAI::batColorPref)
        .field("batColor", &weaponAI::batColor)
        .field("bikeID", &weaponAI::bikeID)
        .field("levelID", &weaponAI::levelID)
        .field("isAttacking", &weaponAI::isAttacking)
        .field("BatLeftAttack", &weaponAI::BatLeftAttack)
        .field("BatRightAttack", &weaponAI::BatRightAttack)
        .field("axeLeftAttack", &weaponAI::axeLeftAttack)
        .field("axeRightAttack", &weaponAI::axeRightAttack)
        .field("batLeftOnce", &weaponAI::batLeftOnce)
        .field("batRightOnce", &weaponAI::batRightOnce)
        .field("axeLeftOnce", &weaponAI::axeLeftOnce)
        .field("axeRightOnce", &weaponAI::axeRightOnce)
        .field("isPistolAttack", &weaponAI::isPistolAttack)
        .field("isShotgunAttack", &weaponAI::isShotgunAttack)
        .field("missileAttack", &weaponAI::missileAttack)
        .field("pistolAttackOnce", &weaponAI::pistolAttackOnce)
        .field("shotgunAttackOnce", &weaponAI::shotgunAttackOnce)
        .field("missileOnce", &weaponAI::missileOnce)
        .field("callOnce", &weaponAI::callOnce)
        .field("crash", &weaponAI::crash)
        .field("isdead", &weaponAI::isdead)
        .field("unstable", &weaponAI::unstable)
        .field("levelClear", &weaponAI::levelClear)
        .field("batLeft", &weaponAI::batLeft)
        .field("batRight", &weaponAI::batRight)
        .field("pistol", &weaponAI::pistol)
        .field("shotgun", &weaponAI::shotgun)
        .field("missile", &weaponAI::missile)
        .field("missileAnimLength", &weaponAI::missileAnimLength)
        .field("lane1", &weaponAI::lane1)
        .field("lane2", &weaponAI::lane2)
        .field("lane3", &weaponAI::lane3)
        .field("leftBike", &weaponAI::leftBike)
        .field("rightBike", &weaponAI::rightBike)
        .field("layerMask", &weaponAI::layerMask)
        .field("target_obj", &weaponAI::target_obj)
        .field("dist", &weaponAI::dist)
        .field("outOfRange", &weaponAI::outOfRange)
        .field("shots", &weaponAI::shots)
        .field("tallguy", &weaponAI::tallguy)
        .field("fatguy", &weaponAI::fatguy)
        .field("tallWeaponised", &weaponAI::tallWeaponised)
        .field("fatWeaponised", &weaponAI::fatWeaponised)
        .field("normalPlayer", &weaponAI::normalPlayer)
        .field("weaponisedPlayer", &weaponAI::weaponisedPlayer)
        .field("batNormal", &weaponAI::batNormal)
        .field("axeNormal", &weaponAI::axeNormal)
        .field("pistolNormal", &weaponAI::pistolNormal)
        .field("shotgunNormal", &weaponAI::shotgunNormal)
        .field("missileNormal", &weaponAI::missileNormal)
        .field("batWeaponised", &weaponAI::batWeaponised)
        .field("axeWeaponised", &weaponAI::axeWeaponised)
        .field("pistolWeaponised", &weaponAI::pistolWeaponised)
        .field("shotGunWeaponised", &weaponAI::shotGunWeaponised)
        .field("missileWeaponised", &weaponAI::missileWeaponised)
        .field("batLeftInner", &weaponAI::batLeftInner)
        .field("batRightInner", &weaponAI::batRightInner)
        .field("axeLeftInner", &weaponAI::axeLeftInner)
        .field("axeRightInner", &weaponAI::axeRightInner)
        .field("pistolInner", &weaponAI::pistolInner)
        .field("shotgunInner", &weaponAI::shotgunInner)
        .field("missileInner", &weaponAI::missileInner)
        .field("SimpleTrail", &weaponAI::SimpleTrail)
        .field("axeRightTrail", &weaponAI::axeRightTrail)
        .field("batLeftTrail", &weaponAI::batLeftTrail)
        .field("batRightTrail", &weaponAI::batRightTrail)
        .field("leftRaycast", &weaponAI::leftRaycast)
        .field("rightRaycast", &weaponAI::rightRaycast)
        .field("pistolControl", &weaponAI::pistolControl)
        .field("shotgunControl", &weaponAI::shotgunControl)
        .field("rocket", &weaponAI::rocket)
        .field("cameraShakeScript", &weaponAI::cameraShakeScript)
        .field("mainCamera", &weaponAI::mainCamera)
        .field("scorePopup", &weaponAI::scorePopup)
        .field("hitEffect", &weaponAI::hitEffect)
        .field("axeSound", &weaponAI::axeSound)
        .field("batSound", &weaponAI::batSound)
        .field("missileSound", &weaponAI::missileSound)
        .field("explosionSound", &weaponAI::explosionSound)
        .field("carHitSound", &weaponAI::carHitSound)
        .field("shotSound", &weaponAI::shotSound)
        .field("labelSize", &weaponAI::labelSize)
        .field("labelColor", &weaponAI::labelColor)
        .field("axeLeft", &weaponAI::axeLeft)
        .field("axeRight", &weaponAI::axeRight)
        .field("axeLeftLabel", &weaponAI::axeLeftLabel)
        .field("axeRightLabel", &weaponAI::axeRightLabel)
        .field("batLeftSprite", &weaponAI::batLeftSprite)
        .field("batRightSprite", &weaponAI::batRightSprite)
        .field("axeLeftSprite", &weaponAI::axeLeftSprite)
        .field("axeRightSprite", &weaponAI::axeRightSprite)
        .field("bulletBtnBG", &weaponAI::bulletBtnBG)
        .field("bulletBtn", &weaponAI::bulletBtn)
        .field("missileBtn", &weaponAI::missileBtn)
        .field("bullets", &weaponAI::bullets)
        .field("carHitText", &weaponAI::carHitText)
        .field("canvas", &weaponAI::canvas)
        .field("boostPanel", &weaponAI::boostPanel)
        .field("ammoPanel", &weaponAI::ammoPanel)
        .field("shieldPanel", &weaponAI::shieldPanel)
        .field("missilePanel", &weaponAI::missilePanel)
        .field("cashBg", &weaponAI::cashBg)
        .field("totalCoinsText", &weaponAI::totalCoinsText)
        .field("boostBG", &weaponAI::boostBG)
        .field("boostFG", &weaponAI::boostFG)
        .field("booster", &weaponAI::booster)
        .op("AxeAttack_Left", &weaponAI::AxeAttack_Left)
        .op("AxeAttack_Right", &weaponAI::AxeAttack_Right)
        .op("WeaponFire", &weaponAI::WeaponFire)
        .op("revive", &weaponAI::revive)
        .op("turnPlayerOff", &weaponAI::turnPlayerOff)
        .op("turnPlayerOn", &weaponAI::turnPlayerOn)
        .op("resetAll", &weaponAI::resetAll)
        .op("ChangeBat", &weaponAI::ChangeBat)
        .op("ChangeBatBack", &weaponAI::ChangeBatBack)
        .op("batSwingOver", &weaponAI::batSwingOver)
        .op("pistolDrawn", &weaponAI::pistolDrawn)
        .op("PistolFire", &weaponAI::PistolFire)
        .op("pistolHolstered", &weaponAI::pistolHolstered)
        .op("pistolOver", &weaponAI::pistolOver)
        .op("shotgunDrawn", &weaponAI::shotgunDrawn)
        .op("ShotGunFire", &weaponAI::ShotGunFire)
        .op("shotgunHolstered", &weaponAI::shotgunHolstered)
        .op("shotgunOver", &weaponAI::shotgunOver)
        .op("missileAttackFtn", &weaponAI::missileAttackFtn)
        .op("missileDamage", &weaponAI::missileDamage)
        .op("missileOver", &weaponAI::missileOver)
        .op("outOfRangeOff", &weaponAI::outOfRangeOff)
        .op("pistolSequence", &weaponAI::pistolSequence)
        .op("shotgunSequence", &weaponAI::shotgunSequence)
        .op("missileSequence", &weaponAI::missileSequence)
        .op("shieldBtnClicked", &weaponAI::shieldBtnClicked)
        .op("BoostClick", &weaponAI::BoostClick)
        .op("BoostAdCallBack", &weaponAI::BoostAdCallBack)
        .op("closeBundle", &weaponAI::closeBundle)
        .op("openAmmoPanel", &weaponAI::openAmmoPanel)
        .op("openShieldPanel", &weaponAI::openShieldPanel)
        .op("boostOver", &weaponAI::boostOver);
}

} // namespace dl
