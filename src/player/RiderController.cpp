/*
 * Runs the rider on the bike through a race: intro, strikes, stunts, hits, death and revival. The
 * fixed step turns touches and keys into strike requests and the frame step carries them out; the
 * race block, which picks clips, engine sounds and flames, runs in one of the two as kind_
 * chooses. One-shot flags such as countonce and collideOnce are cleared when an event is taken and
 * set again by delayed calls or by the ways back from death. Race state lives in structs reached
 * through engine().shared(), and flags() picks the one for the rider's kind.
 */
#include "player/RiderController.h"

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/physics/WheelCollider.h"
#include "opponents/newLevelCrashed.h"
#include "player/heavyBikeTurns.h"
#include "player/riderRagdoll.h"
#include "profile/Consumables.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"

namespace dl {

namespace {

bool contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

// An empty reference is skipped, so scene objects such as the flames or the shadow may be left
// unset.
void show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->setActive(shown);
}

// Matches the field by kind as well as by name, so the helpers below pass over a component whose
// field has the right name but holds another type of value.
const FieldInfo* fieldOf(const Component* c, std::string_view name, FieldKind kind) {
    if (!c || !c->typeInfo()) return nullptr;
    const FieldInfo* f = c->typeInfo()->field(name);
    return f && f->kind == kind ? f : nullptr;
}

// A missing component, a missing field and a value that is not a boolean all read as false.
bool readBool(const Component* c, std::string_view name) {
    const FieldInfo* f = fieldOf(c, name, FieldKind::Bool);
    if (!f) return false;
    Json v = f->get(c);
    return v.is_boolean() && v.get<bool>();
}

void writeString(Component* c, std::string_view name, const std::string& value) {
    if (const FieldInfo* f = fieldOf(c, name, FieldKind::String)) f->set(c, Json(value), c->gameObject(), nullptr);
}

void writeColor(Component* c, std::string_view name, const Vec4& value) {
    if (const FieldInfo* f = fieldOf(c, name, FieldKind::Vec4))
        f->set(c, Json::array({value.x, value.y, value.z, value.w}), c->gameObject(), nullptr);
}

// Points an object or component reference field at `target`.
void writeRef(Component* c, std::string_view name, GameObject* target) {
    // For a component reference the target must not be null, because its components are walked
    // below; playerDeath passes an object it has already checked.
    if (!c || !c->typeInfo()) return;
    const FieldInfo* f = c->typeInfo()->field(name);
    if (!f || (f->kind != FieldKind::ObjectRef && f->kind != FieldKind::ComponentRef)) return;
    std::vector<Object*> in;
    if (f->kind == FieldKind::ObjectRef) {
        in.push_back(target);
    } else {
        // A component reference takes the target's first component it accepts.
        for (const auto& comp : target->components()) {
            // The field decides what it accepts: each component is set and read back, and the
            // first one that reads back as non-null is kept.
            f->setRefs(c, {comp.get()});
            std::vector<Object*> out;
            f->getRefs(c, out);
            if (!out.empty() && out[0]) return;
        }
        return;
    }
    f->setRefs(c, in);
}

// Searches depth first, the object itself before its children, so the first match in child order
// wins.
Component* findType(GameObject* o, std::string_view type) {
    if (!o) return nullptr;
    if (Component* c = o->getComponentByName(type)) return c;
    for (GameObject* child : o->children())
        if (Component* c = findType(child, type)) return c;
    return nullptr;
}

// Renderers are whatever components draw: their type names end in "Renderer".
void setRenderers(GameObject* o, bool on) {
    if (!o) return;
    for (const auto& c : o->components()) {
        const std::string& n = c->typeName();
        // The size test has to come first: for a name shorter than eight characters n.size() - 8
        // would wrap round to a huge position.
        if (n.size() >= 8 && n.compare(n.size() - 8, 8, "Renderer") == 0) c->setEnabled(on);
    }
    for (GameObject* child : o->children()) setRenderers(child, on);
}

// z and w are width and height, not a second corner, and all four edges count as inside.
bool inRect(const Vec4& r, float x, float y) { return x >= r.x && x <= r.x + r.z && y >= r.y && y <= r.y + r.w; }

constexpr float kStartDelay = 0.05f;
constexpr float kSoundOnDelay = 1.5f;
constexpr float kInputReArm = 1.0f;
constexpr float kStrikeClipSpeed = 2.0f;
constexpr float kPunchReach = -0.35f; // the opponent's root must be this far to the left
constexpr float kKickReach = 0.5f;    // and no further than this to the right
// Share of the remaining gap that each call of recoverTimeScale closes.
constexpr float kRecoveryRate = 0.1f;
constexpr float kNormalStep = 0.02f;
constexpr float kDeathTimeScale = 0.2f;
constexpr float kDeathStep = 0.006f;
constexpr float kCruiserHitTimeScale = 0.3f;
constexpr float kSetTimeDelay = 0.1f;
constexpr float kFinishWheelSpin = 80.0f;   // degrees per frame
constexpr float kRacingWheelSpin = 700.0f;  // degrees per second
constexpr float kRiderFloor = -0.05f;
constexpr float kRiderSeatY = 0.0294692f;
constexpr float kRagdollLift = 0.5f;
constexpr float kRagdollAhead = 1.0f;
constexpr float kRagdollThrow = 20.0f;
constexpr float kSurviveClipSpeed = 1.7f;
constexpr float kShadowsOffDelay = 3.0f;
constexpr float kReEntryAhead = 130.0f;
constexpr float kReEntryX = 2.2f;
constexpr float kReEntryY = -0.01882806f;
constexpr float kSkipLength = 1.0f;
constexpr float kBlinkStep = 0.05f;
constexpr float kBoostStuntLength = 3.667f;
const Vec3 kPopupOffset(0.0f, 2.0f, 6.0f);
const Vec4 kPopupColor(253.0f / 255.0f, 246.0f / 255.0f, 0.0f, 1.0f);

// length is the delay in seconds before stuntOn ends the stunt. It is not read from the clip, so a
// replaced clip needs its number changed here too.
struct StuntStep {
    const char* clip;
    float length;
};
constexpr StuntStep kStunts[4] = {{"oneWheeling", 3.667f}, {"stunt2", 2.16f}, {"stunt4", 6.5f}, {"stunt5", 3.167f}};

} // namespace

// ---------------------------------------------------------------------------
// Look-ups

RiderShared& RiderController::flags() const {
    // The two kinds keep their race flags in different shared structs with the common base
    // RiderShared. Going through this method keeps the rest of the class free of that choice;
    // writing to one struct directly would miss the other kind.
    SharedState& s = engine().shared();
    if (kind_->cruiser) return s.get<TurnLevelcontrolsShared>();
    return s.get<HeavyBikeTurnControlsShared>();
}

GameObject* RiderController::bikeRoot() const { return gameObject()->root(); }

heavyBikeTurns* RiderController::bikeMotion() const { return bikeRoot()->getComponent<heavyBikeTurns>(); }

Rigidbody* RiderController::bikeBody() const { return bikeRoot()->getComponent<Rigidbody>(); }

Animation* RiderController::animation() const {
    // The animation on the player model comes first; the one on the rider's own object, found in
    // awake, is the fallback. The result can be null, so callers check it.
    if (GameObject* p = player.get())
        if (Animation* a = p->getComponent<Animation>()) return a;
    return anim_;
}

int RiderController::level() const { return level_; }

// Read through reflection by field name, so this class needs no weapon header. Without a weapon on
// the bike the answer is false and nothing is held back.
bool RiderController::weaponAttacking() const { return readBool(weapon_.get(), "isAttacking"); }

// Gives 0 when there is no animation, so a delayed call timed by it is then scheduled with no
// delay.
float RiderController::clipLength(const std::string& clip) const {
    Animation* a = animation();
    return a ? a->clipLength(clip) : 0.0f;
}

void RiderController::playClip(const std::string& clip) {
    if (Animation* a = animation()) a->play(clip);
}

// A fresh start of the clip even when it is already running.
void RiderController::playOnce(const std::string& clip) {
    // The stop is what rewinds the clip; playClip, which only calls play, is used where the clip
    // may simply carry on.
    if (Animation* a = animation()) {
        a->stop(clip);
        a->play(clip);
    }
}

// Time running out is not part of this test, so raceAnimation checks timeover separately before it
// touches clips and sounds.
bool RiderController::racing() const {
    const RiderShared& f = flags();
    return f.startGame && !f.isdead && !crash && !f.levelClear;
}

// ---------------------------------------------------------------------------
// Start

void RiderController::awake() {
    anim_ = gameObject()->getComponent<Animation>();
    audio_ = gameObject()->getComponent<AudioSource>();
}

void RiderController::start() {
    Engine& e = engine();
    // Only a scene with "desert" in its name gets the start that starting() performs; in other
    // scenes that method returns at once.
    if (contains(e.scenes().activeSceneName(), "desert")) desertLevel = 1;
    attackCount = stuntCount = 0;
    setTimeScale = false;
    layerMask = kLayerMask;
    skipClicked = false;
    // True means armed: each of these is cleared when its event is handled and set again later, so
    // an event repeated on consecutive steps is taken once.
    brakeOnce = collideOnce = countonce = audioplayOnce = attackOnce = punchOnce = true;
    isAttacking = false;
    level_ = e.prefs().getInt(key::levels);
    soundOff_ = e.prefs().getInt(key::SoundOff) != 0;
    flags().resetAtRaceStart(e.prefs().getInt(key::cash));
    // The race manager is kept as a plain component and called by operation name in revivalScreen
    // and gameover.
    if (GameObject* g = e.find("graphics")) script = g->getComponentByName("endlessmodeGraphics");
    if (auto* links = e.services().links.get()) links->keepScreenAwake(true);
    weapon_ = findType(bikeRoot(), "weaponAI");
    // The two engine loops are looked up once here, because raceAnimation asks for them on every
    // run.
    if (GameObject* g = raceSound.get()) raceAudio_ = g->getComponent<AudioSource>();
    if (GameObject* g = rampSound.get()) rampAudio_ = g->getComponent<AudioSource>();

    // Touch areas: rectangles as left, top, width, height with the top from the top edge.
    const float W = float(e.screenWidth()), H = float(e.screenHeight());
    const float p = kind_->punchAreaSize * W;
    rightPunchRect = Vec4(0.0f, H - p, p, p);
    const float kw = kind_->kickAreaWidth * W, kh = kind_->kickAreaHeight * W;
    rightKickRect = Vec4(W - kh, H - kh, kw, kh);

    // The kinds order their clips differently: the cruiser gives its highest layer to the kick,
    // the other kind to death. The cruiser also begins on the idle clip, while the other begins on
    // the race clip.
    if (Animation* a = animation()) {
        if (kind_->cruiser) {
            a->setLayer(idle, 0);
            a->setLayer(race, 1);
            a->setLayer(death, 5);
            a->setLayer(punch, 7);
            a->setLayer(kick, 8);
            a->play(idle);
            a->setSpeed(race, kStrikeClipSpeed);
            a->setSpeed(punch, kStrikeClipSpeed);
            a->setSpeed(kick, kStrikeClipSpeed);
            a->setWrapMode(race, WrapMode::Once);
            a->setWrapMode(boost, WrapMode::Once);
        } else {
            a->setLayer(idle, 0);
            a->setLayer(race, 1);
            a->setLayer(kick, 2);
            a->setLayer(punch, 3);
            a->setLayer(death, 4);
            a->play(race);
        }
    }
    // Delayed calls name their method by a string, so renaming starting or soundOn means changing
    // these strings as well.
    invoke("starting", kStartDelay);
    invoke("soundOn", kSoundOnDelay);
    dressCode();
    // Applies to both kinds, and for the non-cruiser it is the only place that speeds up the
    // strikes. At speed 2 a clip runs through in half its length, which matters when punchLength
    // or kickLength is changed.
    if (Animation* a = animation()) {
        a->setSpeed(punch, kStrikeClipSpeed);
        a->setSpeed(kick, kStrikeClipSpeed);
    }
}

// Releases the race: the shared start switches are set together, and touchInput and strikes ignore
// the player until startGame is true.
void RiderController::starting() {
    if (desertLevel != 1) return;
    if (Rigidbody* rb = bikeBody()) rb->setConstraints(FreezeRotationZ);
    SharedState& s = engine().shared();
    s.get<HandleArrowShared>().start = true;
    s.get<HeavyBikeTurnsShared>().startRace = true;
    flags().startGame = true;
    if (GameObject* cam = engine().find("AnimationCamera"))
        if (Component* c = cam->getComponentByName("startAnimation")) c->call("startanimating");
}

// Returns the source cached in start for the two engine loops and looks it up on the object
// otherwise, which also covers a loop object that had no cached source.
AudioSource* RiderController::loopOf(const Ref<GameObject>& o) const {
    GameObject* g = o.get();
    if (!g) return nullptr;
    if (g == raceSound.get() && raceAudio_) return raceAudio_.get();
    if (g == rampSound.get() && rampAudio_) return rampAudio_.get();
    return g->getComponent<AudioSource>();
}

void RiderController::setEngineSound(const Ref<GameObject>& o, bool on) {
    AudioSource* src = loopOf(o);
    if (!src) return;
    // The profile's sound switch overrides the caller, so raceAnimation can ask for sound freely
    // without checking it.
    on = on && !soundOff_;
    if (src->enabled() != on) src->setEnabled(on);
    // Playing only when silent matters because this runs again and again during the race; an
    // unconditional play would be requested on every run.
    if (on && !src->isPlaying()) src->play();
}

// A sound that needs the rider's own audio plays only while that is enabled;
// the others play on the bike's source whatever the rider's audio is doing.
// Either way the profile's sound switch is obeyed.
void RiderController::playSound(const std::string& clip, bool needsOwnAudio) {
    if (needsOwnAudio) {
        // The sound switch needs no test here, since soundOn disables this source when the profile
        // has sound off.
        if (audio_ && audio_->enabled()) audio_->playOneShot(clip);
        return;
    }
    if (soundOff_) return;
    if (AudioSource* bikeAudio = bikeRoot()->getComponent<AudioSource>()) bikeAudio->playOneShot(clip);
}

void RiderController::setOwnAudio(bool on) {
    if (!audio_) return;
    audio_->setEnabled(on && !soundOff_);
}

// Reads the sound switch again, so a change made since the last call takes effect here. soundOff_
// has to be updated before the setEngineSound calls, which obey it. With sound on both loops are
// started, and the next pass of raceAnimation that reaches the wheel check leaves one of them
// running.
void RiderController::soundOn() {
    soundOff_ = engine().prefs().getInt(key::SoundOff) != 0;
    if (soundOff_) {
        if (audio_) {
            audio_->pause();
            audio_->setEnabled(false);
        }
        setEngineSound(raceSound, false);
        setEngineSound(rampSound, false);
    } else {
        if (audio_) {
            audio_->playOnAwake = true;
            audio_->setEnabled(true);
            audio_->play();
        }
        setEngineSound(raceSound, true);
        setEngineSound(rampSound, true);
    }
}

// Covers the whole subtree; components without a string field called texture are passed over by
// writeString.
void RiderController::applyTexture(GameObject* o, const std::string& texture) {
    if (!o) return;
    for (const auto& c : o->components()) writeString(c.get(), "texture", texture);
    for (GameObject* child : o->children()) applyTexture(child, texture);
}

void RiderController::dressCode() {
    Preferences& prefs = engine().prefs();
    bike = std::string(kind_->paintPrefix) + prefs.getString(key::bikeColor);
    biker = prefs.getString(key::shirtColor);
    // Names count from 1 and the list from 0: "shirt3" takes shirts[2]. A name outside shirt1 to
    // shirt10, or a list that is too short, leaves the material as it was.
    for (int n = 1; n <= 10; ++n)
        if (biker == "shirt" + std::to_string(n)) {
            if (std::size_t(n) <= shirts.size()) applyTexture(bikerMat.get(), shirts[std::size_t(n - 1)]);
            break;
        }
    static const char* kPaints[5] = {"yellow", "red", "grey", "blue", "black"};
    // The order of kPaints must match that of bikeTexture: a saved "red" matches at i = 1 and
    // takes bikeTexture[1]. An unknown colour changes nothing.
    for (int i = 0; i < 5; ++i)
        if (bike == std::string(kind_->paintPrefix) + kPaints[i]) {
            if (std::size_t(i) < bikeTexture.size()) applyTexture(bikeMat.get(), bikeTexture[std::size_t(i)]);
            break;
        }
}

// ---------------------------------------------------------------------------
// Input latches and strike ends

void RiderController::setter() {
    // Opens both inputs again, whichever of the two scheduled the call.
    attackOnce = true;
    punchOnce = true;
}

// Ends a punch, punchLength seconds after startStrike began it. Clearing isAttacking lets
// raceAnimation return to the race clip, and callOnce allows the next strike to land.
void RiderController::punchOn() {
    isAttacking = false;
    callOnce = true;
    punchOnce = true;
}

// The same end for a kick, which opens the kick input instead of the punch input.
void RiderController::attackOn() {
    isAttacking = false;
    callOnce = true;
    attackOnce = true;
}

// Only permits the recovery; raceAnimation does the work step by step while the race is running.
// The delay before this call is what keeps the slow motion visible for a moment.
void RiderController::setTime() { setTimeScale = true; }

// ---------------------------------------------------------------------------
// Every physics step and every frame

void RiderController::fixedUpdate() {
    // Input comes first, so a request made in this step is already latched when strikes() runs in
    // the next frame.
    touchInput();
    if (kind_->raceBlockInFixedStep) raceAnimation();
}

void RiderController::update() {
    // Exactly one of fixedUpdate and update runs the race block for a given kind; running it in
    // both would double the wheel spin and the time recovery.
    if (!kind_->raceBlockInFixedStep) raceAnimation();
    strikes();
}

// Views 11 and 12 are left for the chase view when a strike is requested. The counter is set first
// and the camera is then told to apply it.
void RiderController::cameraRule() {
    PhycamViewsShared& views = engine().shared().get<PhycamViewsShared>();
    if (views.counter == 11 || views.counter == 12) {
        views.counter = PhycamViewsShared::kChaseView;
        Component* cam = mainCamera ? mainCamera.get() : views.instance.get();
        if (cam) cam->call("changeCamView");
    }
}

// Turns touches, keys and controllers into the latches leftPunchbool and leftAttackbool, which
// strikes() consumes. Nothing is latched before the start or after death. Depending on the kind,
// the gate is the finished camera intro and an uncleared level, or the absence of a crash.
void RiderController::touchInput() {
    Engine& e = engine();
    SharedState& s = e.shared();
    RiderShared& f = flags();
    if (s.get<HandleArrowShared>().start) f.startGame = true;
    if (!f.startGame || f.isdead) return;
    if (kind_->touchGateNeedsCamera) {
        if (f.levelClear || !s.get<TiltControlShared>().startTiltAfterCam) return;
    } else if (crash) {
        return;
    }

    heavyBikeTurns* b = bikeMotion();
    // A strike cannot start in the air, on a flyover or while the weapon is in use. Such a request
    // is dropped rather than remembered.
    const bool blocked = (b && (b->flyoverStart || b->isJumping)) || weaponAttacking();
    const float H = float(e.screenHeight());

    auto request = [&](bool punchArea, bool kickArea) {
        // punchOnce keeps a held finger from asking again on every step; setter opens it after
        // kInputReArm, and punchOn does so when the punch ends.
        if (punchArea && !blocked && punchOnce) {
            cameraRule();
            leftPunchbool = true;
            punchOnce = false;
            invoke("setter", kInputReArm);
        }
        if (kickArea && !blocked) {
            cameraRule();
            if (attackOnce) {
                leftAttackbool = true;
                attackOnce = false;
                invoke("setter", kind_->kickReArm);
            }
        }
    };

    const Input& in = e.input();
    for (int i = 0; i < in.touchCount(); ++i) {
        const Touch& t = in.touch(i);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            // A lifted or cancelled touch withdraws requests that strikes() has not taken yet; a
            // strike already begun runs on.
            leftPunchbool = false;
            leftAttackbool = false;
            continue;
        }
        // Touches are flipped to measure from the top edge like the rectangles. On a screen 720
        // high, a touch at y = 100 becomes 620, which lies inside a corner area reaching from 464
        // to 720.
        const float x = t.position.x, y = H - t.position.y;
        request(inRect(rightPunchRect, x, y), inRect(rightKickRect, x, y));
    }
    // Keys and controllers stand for the two corners.
    const bool keyPunch = in.actionHeld("punch"), keyKick = in.actionHeld("kick");
    if (keyPunch || keyKick) request(keyPunch, keyKick);
}

void RiderController::setRaceSoundPitch(float pitch) {
    if (AudioSource* src = loopOf(raceSound)) src->setPitch(pitch);
}

void RiderController::setFlames(bool shown) {
    show(nitroLeft, shown);
    show(nitroRight, shown);
}

// Closes a tenth of the gap per call, so time eases back instead of jumping. From 0.2 the scale
// goes to 0.28, then 0.352. A lerp of this sort never quite reaches its goal, so the thresholds
// near 1 and 0.02 end it; starting from 0.2 that takes 38 calls.
void RiderController::recoverTimeScale() {
    Time& t = engine().time();
    if (t.timeScale < 1.0f) t.timeScale = lerp(t.timeScale, 1.0f, kRecoveryRate);
    if (t.fixedDeltaTime < kNormalStep) t.fixedDeltaTime = lerp(t.fixedDeltaTime, kNormalStep, kRecoveryRate);
    if (t.timeScale >= 0.985f && t.fixedDeltaTime >= 0.0195f) setTimeScale = false;
}

// Works from the end states to normal riding: time over, level clear and death settle their sounds
// first, then the early return keeps the riding part away from strikes, wobbles and finished
// races. Code that must run in those states has to stand above that return.
void RiderController::raceAnimation() {
    Engine& e = engine();
    SharedState& s = e.shared();
    RiderShared& f = flags();
    HeavyBikeTurnsShared& bikeState = s.get<HeavyBikeTurnsShared>();

    if (f.timeover) {
        setEngineSound(raceSound, false);
        if (kind_->timeoverRampSoundOff) setEngineSound(rampSound, false);
        // brakeOnce makes this a single event although timeover stays set; without it each pass
        // would restart the wait for gameover.
        if (brakeOnce) {
            playClip(brake);
            if (kind_->brakeStopsBike)
                if (Rigidbody* rb = bikeBody()) rb->setVelocity(Vec3(0.0f));
            brakeOnce = false;
            invoke("gameover", clipLength(brake));
        }
    }
    if (f.timeover || f.levelClear) setEngineSound(raceSound, false);
    if (f.levelClear) {
        setEngineSound(rampSound, true);
        // The wheels turn by a fixed angle per pass here, not by elapsed time, so the speed
        // depends on how often the race block runs.
        if (kind_->spinWheelsAtLevelClear && s.get<EndlessmodeGraphicsShared>().idle()) {
            if (GameObject* w = frontWheel.get()) w->transform().rotate(Vec3(kFinishWheelSpin, 0.0f, 0.0f));
            if (GameObject* w = rearWheel.get()) w->transform().rotate(Vec3(kFinishWheelSpin, 0.0f, 0.0f));
        }
        if (kind_->levelClearShadowSwap) {
            show(shadowLevelClear, true);
            if (GameObject* sh = gameObject()->findChild("shadow")) sh->setActive(false);
        }
    }
    if (f.isdead) {
        setEngineSound(raceSound, false);
        setEngineSound(rampSound, false);
        // In levels 11 and 12 playerDeath makes no ragdoll, so the rider's mesh has to stay
        // visible there.
        if (level_ != 11 && level_ != 12)
            if (GameObject* mesh = gameObject()->findChild("biker-v3")) mesh->setActive(false);
    }

    const bool isRacing = racing();
    if (isRacing && setTimeScale) recoverTimeScale();

    if (isRacing && kind_->spinWheelsWhileRacing) {
        // Scaled by the frame time, so a step of 0.02 seconds turns the wheels by 14 degrees, and
        // slow motion slows them too.
        const float spin = kRacingWheelSpin * e.time().deltaTime;
        if (GameObject* w = frontWheel.get()) w->transform().rotate(Vec3(spin, 0.0f, 0.0f));
        if (GameObject* w = rearWheel.get()) w->transform().rotate(Vec3(spin, 0.0f, 0.0f));
        // Lifts a rider who has sunk more than 0.05 below the bike's origin; smaller dips are left
        // alone.
        if (transform().localPosition().y < kRiderFloor) {
            Vec3 p = transform().position();
            p.y = kRiderSeatY;
            transform().setPosition(p);
        }
    }

    // While a strike or a wobble holds the rider, clips, loops and flames stay as they were, so
    // the race clip cannot cut the strike short.
    if (isAttacking || !isRacing || f.timeover || unstability) return;
    WheelCollider* fw = front.get();
    WheelCollider* rw = rear.get();
    // Both wheels must touch the ground. One wheel in the air, or a wheel that is not set, counts
    // as airborne and selects the ramp sound.
    if (fw && rw && fw->isGrounded() && rw->isGrounded()) {
        setEngineSound(raceSound, true);
        setEngineSound(rampSound, false);
        // Touching down with both wheels ends the ramp: the shared flag and the bike's own
        // rampControl are cleared together, once per ramp.
        if (bikeState.Onramp) {
            bikeState.Onramp = false;
            if (heavyBikeTurns* b = bikeMotion()) b->rampControl = false;
        }
    } else {
        setEngineSound(raceSound, false);
        setEngineSound(rampSound, true);
    }
    // A stunt or a jump keeps its own clip; the sounds above are still chosen during both.
    if (!isStunting && !bikeState.jumpAnim) {
        if (bikeState.boostbool) {
            playClip(boost);
            setFlames(true);
            setRaceSoundPitch(kind_->boostPitch);
        } else {
            playClip(race);
            setRaceSoundPitch(kind_->racePitch);
            setFlames(false);
        }
        // Comes after the boost and race pitches so that slowing down overrides either of them.
        if (s.get<PhycamViewsShared>().slowingDown) setRaceSoundPitch(kind_->slowPitch);
    }
    // Stands outside the stunt and jump test, so a boost that ends in the middle of a stunt still
    // puts the flames out.
    if (!bikeState.boostbool) setFlames(false);
}

// ---------------------------------------------------------------------------
// Strikes

bool RiderController::strikeTarget(const std::string& rootName) const {
    // Looks for part of the name, so a root with something added to its name, such as a number,
    // still matches.
    return contains(rootName, "opponentFatguy") || contains(rootName, "heavybike endless") ||
           (kind_->targetsTallguys && contains(rootName, "opponentTallguys"));
}

void RiderController::landStrike(GameObject* opponentRoot, const char* weapon) {
    // Cleared even if the opponent has no component to take the blow, so a strike lands at most
    // once until punchOn or attackOn sets it again.
    callOnce = false;
    if (!opponentRoot) return;
    if (auto* hits = opponentRoot->getComponentInChildren<newLevelCrashed>(true)) hits->opponentAttacked(weapon);
}

// Casts a ray to the left from the hand or to the right from the leg and hits the first opponent
// root in reach. Called on each frame of a strike: a hit that is still too far away leaves
// callOnce set, so a later frame of the same strike can land it.
void RiderController::castStrike(bool punchRay) {
    GameObject* from = (punchRay ? hand : leg).get();
    if (!from) return;
    Vec3 origin = from->transform().position();
    if (!punchRay) origin += Vec3(0.1f, 0.0f, 0.0f);
    const Vec3 dir = punchRay ? Vec3(-1.0f, 0.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f);
    RaycastHit hit;
    if (!physics::raycast(engine(), origin, dir, kind_->strikeRayLength, hit, std::uint32_t(layerMask))) return;
    GameObject* root = hit.root ? hit.root : (hit.gameObject ? hit.gameObject->root() : nullptr);
    if (!root || !strikeTarget(root->name()) || !callOnce) return;
    // Measured between roots, not at the point of contact. With the bike at x = 1.0, an opponent
    // at 0.5 gives -0.5 and the punch lands; at 0.8 it gives -0.2 and does not. A kick reaches 1.4
    // but not 1.6.
    const float dx = root->transform().position().x - bikeRoot()->transform().position().x;
    if (punchRay ? dx <= kPunchReach : dx <= kKickReach) landStrike(root, punchRay ? "punch" : "kick");
}

void RiderController::startStrike(bool isPunch) {
    heavyBikeTurns* b = bikeMotion();
    // Checked again here because the bike may have left the ground between the request in the
    // fixed step and this frame.
    if (b && (b->flyoverStart || b->isJumping)) return;
    isAttacking = true;
    playSound(isPunch && kind_->separatePunchSound ? punchSound : kickSound, kind_->strikeSoundsNeedAudio);
    playSound(grunt, kind_->strikeSoundsNeedAudio);
    playOnce(isPunch ? punch : kick);
    // The strike ends by the kind's own length, not by the clip's, so the two need to be kept in
    // step.
    if (isPunch)
        invoke("punchOn", kind_->punchLength);
    else
        invoke("attackOn", kind_->kickLength);
}

void RiderController::strikes() {
    const RiderShared& f = flags();
    if (!f.startGame || f.isdead || crash || f.levelClear) return;
    // Rays are cast before new requests are taken, so a strike begins to reach for opponents on
    // the frame after it starts. Both rays are cast for either strike; callOnce keeps them to a
    // single landing.
    if (isAttacking) {
        castStrike(true);
        castStrike(false);
    }
    if (leftPunchbool) {
        startStrike(true);
        // Cleared even when startStrike refuses, so a request refused in the air is not played
        // after landing.
        leftPunchbool = false;
    }
    if (leftAttackbool) {
        startStrike(false);
        leftAttackbool = false;
    }
    if (stuntbool) stunt();
}

// Negating the x scale flips the model left to right and keeps its size; a second call restores
// it.
void RiderController::mirrorX(GameObject* o) {
    if (!o) return;
    Vec3 sc = o->transform().localScale();
    sc.x = -sc.x;
    o->transform().setLocalScale(sc);
}

void RiderController::stunt() {
    if (weaponAttacking()) return; // the request waits for the weapon
    // Holds raceAnimation off the clip until stuntOn clears it.
    isStunting = true;
    const bool boosting = engine().shared().get<HeavyBikeTurnsShared>().boostbool;
    float length = 0.0f;
    const char* clip = nullptr;
    // Kinds without a cycle have a single stunt with their own length. stuntCount is left alone
    // there, which is why the clip choice below tests the kind as well.
    if (!kind_->stuntCycle) {
        clip = kStunts[0].clip;
        length = kind_->cruiserStuntLength;
        if (boosting) setFlames(false);
    } else if (boosting) {
        clip = kStunts[0].clip;
        length = kBoostStuntLength;
        // A boosted stunt is the first one and also resets the cycle, so the next stunt without
        // boost is number 2.
        stuntCount = 1;
    } else {
        // Counts 1, 2, 3, 4 and back to 1; from the starting value 0 it gives 1.
        stuntCount = stuntCount % 4 + 1;
        const StuntStep& step = kStunts[stuntCount - 1];
        clip = step.clip;
        length = step.length;
        if (stuntCount == 2)
            if (GameObject* model = player.get()) {
                const float y = model->transform().position().y;
                const float sx = model->transform().localScale().x;
                // Before the second stunt the model is flipped only if it faces the wrong way for
                // its height. At y = 0 with an x scale of -1.5 it becomes 1.5; in the upper band,
                // from about 14.03 to 17.65, a positive scale is turned negative instead.
                if ((y > -5.495418f && y < 14.03454f && sx <= -1.5f) || (y >= 14.03454f && y < 17.64518f && sx >= 1.5f))
                    mirrorX(model);
            }
    }
    // The first stunt plays the clip named by the oneWheeling member, not the name in the table;
    // the others use the table.
    playOnce(stuntCount == 1 || !kind_->stuntCycle ? oneWheeling : std::string(clip));
    invoke("stuntOn", length);
    stuntbool = false;
}

// Called when the stunt's length is over. Lights the flames again because the cruiser's stunt puts
// them out, then pays the score. The addition saturates, so a very high score stops at the limit
// instead of wrapping.
void RiderController::stuntOn() {
    if (engine().shared().get<HeavyBikeTurnsShared>().boostbool) setFlames(true);
    isStunting = false;
    if (kind_->stuntScore > 0) {
        flags().score = saturatingAdd(flags().score, kind_->stuntScore);
        spawnScorePopup();
    }
}

void RiderController::spawnScorePopup() {
    GameObject* tpl = scorePopup.get();
    if (!tpl) return;
    GameObject* popup = engine().instantiate(tpl, transform().position() + kPopupOffset, identityQuat());
    if (!popup) return;
    popup->setActive(true);
    // Text and colour are offered to each component by field name, so the popup template may use
    // whichever component has them.
    for (const auto& c : popup->components()) {
        writeString(c.get(), "text", "+" + std::to_string(kind_->stuntScore));
        writeColor(c.get(), "color", kPopupColor);
    }
    engine().destroy(popup, 1.5f);
}

// ---------------------------------------------------------------------------
// Revival

void RiderController::RevivalStart() {
    // Undoes the flip that a survival death or an earlier mirror may have left, so the rider
    // returns with a positive x scale.
    if (transform().localScale().x <= -1.0f) mirrorX(gameObject());
    if (Rigidbody* rb = bikeBody()) rb->setConstraints(FreezeRotationZ);
    SharedState& s = engine().shared();
    RiderShared& f = flags();
    s.get<HandleArrowShared>().start = true;
    s.get<HeavyBikeTurnsShared>().startRace = true;
    f.startGame = true;
    s.get<TiltControlShared>().startTiltAfterCam = true;

    show(shadow, false);
    // The blink touches only renderers, so it works together with the mesh being made active again
    // just below.
    flash();
    attackCount = 0;
    if (GameObject* mesh = gameObject()->findChild("biker-v3")) mesh->setActive(true);
    // The ragdoll is only hidden here; the next playerDeath destroys it before making a new one.
    show(ragdoll, false);

    setTimeScale = false;
    skipClicked = false;
    // collideOnce has to be set again, or both death methods would return at once and the rider
    // could not die a second time.
    brakeOnce = collideOnce = countonce = true;
    crash = false;
    isAttacking = false;
    attackOnce = punchOnce = audioplayOnce = true;
    // The bike sets startGame again on its next driven step.
    f.resetAtRevival(engine().prefs().getInt(key::cash));
    if (kind_->revivalResetsStrikes) {
        // A strike cut off by death may have left callOnce cleared or a request latched; without
        // this the first strike after revival could miss or start by itself.
        callOnce = true;
        leftPunchbool = leftAttackbool = false;
        if (Animation* a = animation()) {
            a->setWrapMode(race, WrapMode::Once);
            a->setWrapMode(boost, WrapMode::Once);
        }
    }
    // Sound returns through soundOn, which enables the rider's own audio that revivalScreen
    // switched off.
    invoke("soundOn", kind_->soundOnAfterRevival);
    playClip(race);
}

// ---------------------------------------------------------------------------
// Damage

void RiderController::hitCounted(int n) {
    // Keeps the rider's count and the bike's counter moving together; the bike's saturates.
    attackCount += n;
    if (heavyBikeTurns* b = bikeMotion()) b->counter = saturatingAdd(b->counter, n);
}

// Plays the unsteady clip and blocks the riding part of raceAnimation until unstablebike runs at
// the clip's end. audioplayOnce keeps repeated contacts within one wobble from stacking their
// sounds.
void RiderController::wobble(bool opponentHit) {
    unstability = true;
    if (audioplayOnce) {
        // Obstacle hurt sounds need the rider's own audio; opponent blows follow the kind.
        const bool needsAudio = !opponentHit || kind_->hurtSoundsNeedAudio;
        playSound(opponentHit ? hitSound : hurdleHit, needsAudio);
        playSound(hitgrunt, needsAudio);
        audioplayOnce = false;
        if (!opponentHit && !kind_->collidingAlwaysSlows) invoke("setTime", kSetTimeDelay);
    }
    if (!opponentHit && kind_->collidingAlwaysSlows) {
        // Each new contact cancels the pending recovery and starts the wait afresh, so time stays
        // slow until 0.1 seconds after the last one.
        cancelInvoke("setTime");
        invoke("setTime", kSetTimeDelay);
        engine().time().timeScale = kCruiserHitTimeScale;
        engine().time().fixedDeltaTime = kDeathStep;
    }
    playOnce(unstable);
    invoke("unstablebike", clipLength(unstable));
}

// Contact with an obstacle. countonce counts a lasting contact once per wobble, but the deadly
// test runs on each call.
void RiderController::colliding() {
    const RiderShared& f = flags();
    if (crash || f.isdead) return;
    if (kind_->collidingGuardsFinish && (f.timeover || f.levelClear)) return;
    if (countonce) {
        hitCounted(1);
        countonce = false;
    }
    if (kind_->collidingSetsFlyover)
        if (heavyBikeTurns* b = bikeMotion()) b->flyoverStart = true;
    if (attackCount > kDeadlyHits) {
        playerDeath();
        return;
    }
    wobble(false);
}

void RiderController::CrashPlayer() {
    const RiderShared& f = flags();
    if (isAttacking || f.timeover || f.levelClear || crash || f.isdead) return;
    if (engine().shared().get<HeavyBikeTurnsShared>().isShielded) return;
    // For these kinds a blow during a wobble is ignored altogether; for the others it is not
    // counted but restarts the wobble.
    if (kind_->meleeNeedsArmedCount && !countonce) return;
    if (countonce) {
        hitCounted(1);
        countonce = false;
    }
    if (attackCount > kDeadlyHits) {
        // A blow without a weapon leads to the survival death, in which the rider stays on the
        // scene instead of becoming a ragdoll.
        playerSurvivalDeath();
        return;
    }
    wobble(true);
}

// Like the plain blow, but bats and axes count for more and the kind chooses the form of death.
// The weapon is recognised by part of its name.
void RiderController::CrashPlayer(const std::string& weapon) {
    const RiderShared& f = flags();
    if (isAttacking || f.timeover || f.levelClear || crash || f.isdead) return;
    if (engine().shared().get<HeavyBikeTurnsShared>().isShielded) return;
    if (kind_->meleeNeedsArmedCount && !countonce) return;
    auto weaponDeath = [this] {
        if (kind_->weaponDeathIsRagdoll)
            playerDeath();
        else
            playerSurvivalDeath();
    };
    if (countonce) {
        hitCounted(1);
        const bool onThird = attackCount == 3 || attackCount == 6 || attackCount == 9;
        // A bat counts twice unless its first count reached 3, 6 or 9. From 0 the total goes to 2;
        // from 2 it stops at 3.
        if (contains(weapon, "bat") && !onThird) hitCounted(1);
        if (contains(weapon, "axe")) {
            // An axe kills at once when its count lands on a third hit, so from 2 the total
            // becomes 3 and the rider dies. From 0 it becomes 1 and then 3 through the extra two,
            // and the deadly test below decides.
            if (attackCount == 3 || attackCount == 6 || attackCount == 9) {
                countonce = false;
                weaponDeath();
                return;
            }
            attackCount += 2;
            if (heavyBikeTurns* b = bikeMotion()) b->counter = saturatingAdd(b->counter, 1);
        }
    }
    countonce = false;
    if (attackCount > kDeadlyHits) {
        weaponDeath();
        return;
    }
    wobble(true);
}

// An empty name selects the blow without a weapon, so a caller can pass on whatever name it holds.
void RiderController::crashPlayerBy(const std::string& weapon) {
    if (weapon.empty())
        CrashPlayer();
    else
        CrashPlayer(weapon);
}

// A car skips the hit counting and the wobble: the count is set straight to 3 and the ragdoll
// death follows. Whether a shield or a finished race prevents it depends on the kind.
void RiderController::carCrash() {
    const RiderShared& f = flags();
    if (crash || f.isdead) return;
    if (kind_->carCrashGuardsFinishAndShield &&
        (f.timeover || f.levelClear || engine().shared().get<HeavyBikeTurnsShared>().isShielded))
        return;
    if (kind_->cruiser)
        if (heavyBikeTurns* b = bikeMotion()) b->counter = 3;
    attackCount = 3;
    playerDeath();
}

// Ends the wobble and arms the next hit: sound and counting are open again, and raceAnimation may
// take the clip back.
void RiderController::unstablebike() {
    unstability = false;
    audioplayOnce = true;
    countonce = true;
}

// Death with a ragdoll. collideOnce lets the first cause through and refuses the rest until one of
// the ways back sets it again. The crash speed is saved, the bike is stopped, the ragdoll takes
// over the camera, and the revival screen follows after a delay.
void RiderController::playerDeath() {
    if (!collideOnce) return;
    Engine& e = engine();
    // A death in the middle of a wobble stays silent, because the wobble has already used
    // audioplayOnce.
    if (audioplayOnce) {
        playSound(deathSound, kind_->hurtSoundsNeedAudio);
        audioplayOnce = false;
    }
    if (kind_->ragdollSlowsAtStart) {
        e.time().timeScale = kDeathTimeScale;
        e.time().fixedDeltaTime = kDeathStep;
    }
    heavyBikeTurns* b = bikeMotion();
    if (b) b->counter = 3;
    e.shared().get<HeavyBikeTurnsShared>().isdead = true;
    setFlames(false);
    if (kind_->ragdollHidesShadow) show(shadow, false);
    Vec3 crashVelocity(0.0f); // the sliding wreck's start
    if (Rigidbody* rb = bikeBody()) {
        // Must be read before the body is stopped on the next lines; otherwise carryBike would
        // receive a speed of zero.
        crashVelocity = rb->velocity();
        rb->setVelocity(Vec3(0.0f));
        rb->setAngularVelocity(Vec3(0.0f));
    }
    if (kind_->ragdollClearsStunt) isStunting = false;
    playOnce(death);

    if (level_ != 11 && level_ != 12)
        if (GameObject* tpl = ragdollprefab.get()) {
            // The previous ragdoll goes before its reference is overwritten, so at most one made
            // here remains.
            if (GameObject* old = ragdoll.get()) e.destroy(old);
            const Vec3 at = transform().position();
            GameObject* copy = e.instantiate(tpl, at + Vec3(0.0f, kRagdollLift, 0.0f), eulerToQuat(kind_->ragdollTurn));
            if (copy) {
                copy->setActive(true);
                ragdoll = copy;
                ragdoll_rigid = copy->findChild("Bip01");
                if (!biker.empty()) applyTexture(copy->findChild(kind_->ragdollMesh), biker);
                Vec3 p = copy->transform().position();
                // Places the copy half a unit above and one unit ahead of the rider: from (2, 0,
                // 100) it goes to (2, 0.5, 101).
                copy->transform().setPosition(Vec3(p.x, at.y + kRagdollLift, at.z + kRagdollAhead));
                // Hidden only once the copy exists, so a failed instantiate does not leave the
                // scene without a rider.
                if (GameObject* mesh = gameObject()->findChild("biker-v3")) mesh->setActive(false);
                if (GameObject* follow = ragdoll_rigid.get()) {
                    // The camera follows the ragdoll's moving bone instead of the stopped bike.
                    // With no camera or no such component the step is skipped.
                    if (GameObject* cam = e.find("Main Camera"))
                        if (Component* chase = cam->getComponentByName("camFollow")) {
                            writeRef(chase, "target", follow);
                            writeRef(chase, "player", follow);
                        }
                    if (Rigidbody* rb = follow->getComponent<Rigidbody>()) {
                        rb->setVelocity(Vec3(0.0f, 0.0f, kRagdollThrow));
                        rb->addForce(Vec3(0.0f, 0.0f, kRagdollThrow));
                    }
                }
                if (auto* body = copy->getComponent<riderRagdoll>()) body->carryBike(gameObject(), crashVelocity);
            }
        }

    invoke("revivalScreen", kind_->revivalScreenDelay);
    flags().isdead = true;
    setEngineSound(raceSound, false);
    if (kind_->ragdollRampSoundOff) setEngineSound(rampSound, false);
    collideOnce = false;
    // Comes last so that it overrides the slow motion set at the top; 0 means the kind leaves the
    // time scale as it is.
    if (kind_->ragdollEndTimeScale > 0.0f) e.time().timeScale = kind_->ragdollEndTimeScale;
}

// Death in which the rider stays with the bike and plays the survive clip. It shares collideOnce
// with playerDeath, so only one of the two can happen per life. Unlike that method it opens the
// revival screen at once and sets crash.
void RiderController::playerSurvivalDeath() {
    if (!collideOnce) return;
    Engine& e = engine();
    GameObject* root = bikeRoot();
    if (audioplayOnce) {
        playSound(deathSound, false);
        audioplayOnce = false;
    }
    if (kind_->survivalSlowsFirst) {
        e.time().timeScale = kDeathTimeScale;
        e.time().fixedDeltaTime = kDeathStep;
    }
    Rigidbody* rb = bikeBody();
    Vec3 at = root->transform().position();
    // A bike near or left of x = 1 is moved right by 0.15, and the flip test below uses the moved
    // value. From 0.9 it goes to 1.05 and may flip; 1.1 stays put and may flip; 1.3 does neither.
    if (at.x <= 1.0f) {
        at.x += 0.15f;
        root->transform().setPosition(at);
        if (rb) rb->setPosition(at);
    }
    if (at.x <= 1.2f && transform().localScale().x >= 1.5f) mirrorX(gameObject());

    if (heavyBikeTurns* b = bikeMotion()) b->counter = 3;
    e.shared().get<HeavyBikeTurnsShared>().isdead = true;
    setFlames(false);
    invoke("shadowsOff", kShadowsOffDelay);

    if (rb) {
        rb->setConstraints(FreezeAll);
        rb->setConstraints(FreezeRotation | FreezePositionY);
    }
    // Keeps x and z, sets the height to 0.1 and clears the rotation, so the bike stands upright
    // for the clip. Transform and body are given the same pose so that they agree.
    const Vec3 settled(at.x, 0.1f, at.z);
    root->transform().setPositionAndRotation(settled, identityQuat());
    if (rb) {
        rb->setPosition(settled);
        rb->setRotation(identityQuat());
        rb->setVelocity(Vec3(0.0f));
        rb->setAngularVelocity(Vec3(0.0f));
    }
    if (Animation* a = animation()) {
        a->setSpeed(survive, kSurviveClipSpeed);
        a->stop(survive);
        a->play(survive);
    }
    revivalScreen();
    // The fixed step stays at the death value until revival.
    e.time().timeScale = 1.0f;
    crash = true;
    flags().isdead = true;
    setEngineSound(raceSound, false);
    collideOnce = false;
}

void RiderController::revivalScreen() {
    EndlessmodeGraphicsShared& race = engine().shared().get<EndlessmodeGraphicsShared>();
    // For such kinds the screen opens only while no other mode is set, so a delayed call cannot
    // replace a game over that came first.
    if (kind_->revivalScreenOnlyIdle && !race.idle()) return;
    race.gameMode = game_mode::Revival;
    if (Component* manager = script.get()) manager->call("revivePlayer");
    if (audio_) audio_->setEnabled(false);
    setEngineSound(raceSound, false);
}

// Reached through the delayed call in raceAnimation, when the brake clip has ended after time ran
// out.
void RiderController::gameover() {
    engine().shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::GameOver;
    if (Component* manager = script.get()) manager->call("gameOverFtn");
    if (audio_) audio_->setEnabled(false);
    setEngineSound(raceSound, false);
    if (kind_->gameoverRampSoundOff) setEngineSound(rampSound, false);
}

// Puts the rider back on the road: clears the dead state in both the rider's flags and the bike's,
// restores normal time and blinks the rider.
void RiderController::deathOn() {
    Engine& e = engine();
    SharedState& s = e.shared();
    TiltControlShared& tilt = s.get<TiltControlShared>();
    HeavyBikeTurnsShared& bikeState = s.get<HeavyBikeTurnsShared>();
    tilt.playerCrashed = true;
    // Grows to 10 at most: a value of 9 becomes 10, and 10 stays.
    if (tilt.totalOppo <= 9) ++tilt.totalOppo;
    if (bikeState.boostbool) setFlames(true);
    heavyBikeTurns* b = bikeMotion();
    if (b) {
        b->flyoverStart = false;
        b->jump = false;
    }
    // Stays set for one second, until skipp clears it.
    skipClicked = true;
    invoke("skipp", kSkipLength);
    collideOnce = countonce = audioplayOnce = true;
    show(shadow, false);
    crash = false;
    // Back on the road means alive again; without this the bike stays braked for good.
    flags().isdead = false;
    bikeState.isdead = false;
    if (Rigidbody* rb = bikeBody()) rb->setConstraints(FreezeRotationZ);
    if (b) b->counter = 0;
    if (kind_->deathOnMovesBike) {
        transform().setLocalPosition(Vec3(0.0f));
        // Re-entry is measured from the hurdle, not from the place of death: a hurdle at 400 puts
        // the bike at z = 530. The body gets the same position as the transform.
        const Vec3 p(kReEntryX, kReEntryY, bikeState.hurdlePosition + kReEntryAhead);
        bikeRoot()->transform().setPosition(p);
        if (Rigidbody* rb = bikeBody()) rb->setPosition(p);
    }
    e.time().timeScale = 1.0f;
    e.time().fixedDeltaTime = kNormalStep;
    playClip(race);
    setEngineSound(raceSound, true);
    flash();
}

// The shorter way back: the bike keeps its place and the time scale is not touched, but the same
// dead flags are cleared and the hit latches armed.
void RiderController::crashOn() {
    SharedState& s = engine().shared();
    TiltControlShared& tilt = s.get<TiltControlShared>();
    HeavyBikeTurnsShared& bikeState = s.get<HeavyBikeTurnsShared>();
    tilt.playerCrashed = true;
    if (tilt.totalOppo <= 9) ++tilt.totalOppo;
    if (Rigidbody* rb = bikeBody()) rb->setConstraints(FreezeRotationZ);
    countonce = audioplayOnce = true;
    crash = false;
    // As at re-entry after a ragdoll death: alive again and able to die again.
    collideOnce = true;
    flags().isdead = false;
    bikeState.isdead = false;
    show(shadow, false);
    playClip(race);
    setEngineSound(raceSound, true);
    if (heavyBikeTurns* b = bikeMotion()) b->counter = 0;
    if (bikeState.boostbool) setFlames(true);
}

// Nine steps of 0.05 seconds, hidden on even ones and shown on odd ones, so about 0.45 seconds in
// all. The last step hides, which is why both parts are shown once more after the loop.
Routine RiderController::blink() {
    Ref<RiderController> self(this);
    for (int i = 0; i < 9; ++i) {
        // The rider may be destroyed during a wait, so the reference is checked again after each
        // one before anything is touched.
        RiderController* r = self.get();
        if (!r) co_return;
        const bool on = i % 2 == 1;
        setRenderers(r->gameObject()->findChild("biker-v3"), on);
        setRenderers(r->gameObject()->findChild(r->kind().blinkBike), on);
        co_await seconds(kBlinkStep);
    }
    if (RiderController* r = self.get()) {
        setRenderers(r->gameObject()->findChild("biker-v3"), true);
        setRenderers(r->gameObject()->findChild(r->kind().blinkBike), true);
    }
}

void RiderController::flash() {
    // Two blinks at once would switch the same renderers against each other. One stopped while
    // hidden does no harm, since the new one ends with them shown.
    stopRoutine("flash");
    startRoutine(blink(), "flash");
}

void RiderController::skipp() { skipClicked = false; }

void RiderController::shadowsOn() { show(shadow, true); }

// Called three seconds after a survival death, by the name given to invoke there.
void RiderController::shadowsOff() { show(shadow, false); }

} // namespace dl
