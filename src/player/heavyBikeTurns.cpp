/*
 * Runs the player's bike from frame to frame. fixedUpdate() copies the rider's state and picks the
 * torque target, and update() moves the wheel torque toward it, brakes when the bike is not driven
 * and casts rays for attackers and ramps. Ramp contacts open a slow-motion flight that boolFalse()
 * closes by timer, while obstacle contacts spend the shield or go to the shown rider's controller.
 * The one-shot flags, true when armed, tie these together: start() and revivalStart() arm them
 * all, and boolFalse() re-arms the ramp ones.
 */
#include "player/heavyBikeTurns.h"

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/runtime/Engine.h"
#include "player/RiderController.h"
#include "player/cameraShake.h"
#include "player/heavyBikeTurnControls.h"
#include "player/turnLevelcontrols.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"

namespace dl {

namespace {

bool contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

// Sets a bool on a component known only by its base type, through reflection. A null component, a
// missing field or a field of another kind leaves everything unchanged.
void setBoolField(Component* c, std::string_view field, bool value) {
    if (!c || !c->typeInfo()) return;
    if (const FieldInfo* f = c->typeInfo()->field(field); f && f->kind == FieldKind::Bool)
        f->set(c, Json(value), c->gameObject(), nullptr);
}

void show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->setActive(shown);
}

Animation* animationOf(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g ? g->getComponent<Animation>() : nullptr;
}

constexpr float kPushBackSpeed = 15.0f;
constexpr float kBarrelTimeScale = 0.2f;
constexpr float kBarrelStep = 0.004f;
constexpr float kBarrelRecovery = 0.25f;
constexpr float kNormalStep = 0.02f;
constexpr float kMineShakeAmount = 0.2f;
constexpr float kMineShakeTime = 0.1f;
constexpr float kAttackerRadius = 0.4f;
// Past this pitch on the road the bike is propped on its tail, not riding a
// ramp's slope; it is brought back below kLevelPitch.
constexpr float kTailPitch = 50.0f;
constexpr float kLevelPitch = 12.0f;
constexpr float kRightingRate = 6.0f;

} // namespace

HeavyBikeTurnsShared& heavyBikeTurns::bike() const { return engine().shared().get<HeavyBikeTurnsShared>(); }

bool heavyBikeTurns::soundOff() const { return engine().prefs().getInt(key::SoundOff) != 0; }

int heavyBikeTurns::level() const { return engine().prefs().getInt(key::levels); }

// Follows levelID, which chooseRider() sets together with the matching script reference. The
// result is null when that model or its controller is absent, so callers test it.
RiderController* heavyBikeTurns::rider() const {
    if (levelID == 1) return heavyBikeScript.get();
    return harleyBikescript.get();
}

Rigidbody* heavyBikeTurns::body() const { return body_; }

float heavyBikeTurns::driveTorque() const {
    WheelCollider* w = wheel_r.get();
    return w ? w->motorTorque : 0.0f;
}

void heavyBikeTurns::awake() {
    body_ = gameObject()->getComponent<Rigidbody>();
    audio_ = gameObject()->getComponent<AudioSource>();
    chooseRider();
}

// Shows one rider model and hides the other, then sets player, levelID and the controller
// reference to match. The unused controller reference is cleared so that it can't point at the
// hidden rider. start() relies on player being set here.
void heavyBikeTurns::chooseRider() {
    if (engine().shared().get<BikeSelectionShared>().cruiser()) {
        show(fatguy, true);
        show(tallguy, false);
        player = fatguy;
        levelID = 0;
        if (Animation* a = animationOf(fatguy)) a->setSpeed("race", 0.2f);
        if (GameObject* f = fatguy.get()) harleyBikescript = f->getComponent<turnLevelcontrols>();
        heavyBikeScript.reset();
    } else {
        show(tallguy, true);
        show(fatguy, false);
        player = tallguy;
        levelID = 1;
        if (GameObject* t = tallguy.get()) heavyBikeScript = t->getComponent<heavyBikeTurnControls>();
        harleyBikescript.reset();
    }
}

void heavyBikeTurns::start() {
    Preferences& prefs = engine().prefs();
    if (!prefs.hasKey(key::singelLevelScore)) prefs.setInt(key::singelLevelScore, 0);

    HeavyBikeTurnsShared& s = bike();
    // The reset comes before shieldOn is read, so the counter and the effect follow the value that
    // the reset leaves for this level.
    s.resetAtRaceStart(level());
    if (s.shieldOn) {
        shieldCounter = kShieldHits;
        show(shieldEffect, true);
    } else {
        shieldCounter = 0;
        show(shieldEffect, false);
    }

    // velocityOnce guards the first drive torque, once the flight timer set in update(), Ramponce
    // the body of RampStarted(), and rampOnce the two contacts that call it.
    velocityOnce = once = Ramponce = rampOnce = true;
    counter = 0;
    flyoverStart = rampControl = false;
    layerMask = kLayerMask;

    GameObject* p = parent.get();
    // Speed readings and righting use the parent's body. An unset parent, or one without a
    // Rigidbody, falls back to the bike's own body.
    parentBody_ = p ? p->getComponent<Rigidbody>() : body_;
    if (!parentBody_) parentBody_ = body_;
    if (body_) {
        body_->setKinematic(false);
        if (GameObject* com = COM.get()) body_->setCenterOfMass(com->transform().localPosition());
    }
    steering_ = gameObject()->getComponentByName("tiltControl");

    if (WheelCollider* w = wheel_r.get()) w->motorTorque = float(kStartTorque);
    // The shared speed starts as the torque figure, 20, and holds no measured speed until update()
    // finds the bike driven.
    s.speed_now = float(kStartTorque);
    if (Animation* a = animationOf(player)) a->setSpeed("bikejump", 0.5f);

    s.motor_power = kCruiseTorque;
    boost_power = kBoostTorque;
    currentPower = kCruiseTorque;
}

void heavyBikeTurns::fixedUpdate() {
    HeavyBikeTurnsShared& s = bike();
    SharedState& shared = engine().shared();
    RiderController* r = rider();
    playerdead = levelID == 1 ? shared.get<HeavyBikeTurnControlsShared>().isdead
                              : shared.get<TurnLevelcontrolsShared>().isdead;
    // Both flags are copied afresh each fixed step, so a value written to them from elsewhere
    // lasts only until the next one. Without a controller the bike counts as not crashed.
    crash = r ? r->crash : false;

    // Runs once per start or revival: when the race's start flag is up, the torque jumps from 20
    // to 40 and the one-unit climb in update() goes on from there.
    if (velocityOnce && shared.get<HandleArrowShared>().start) {
        if (WheelCollider* w = wheel_r.get()) w->motorTorque = float(kFirstDriveTorque);
        s.speed_now = float(kFirstDriveTorque);
        velocityOnce = false;
    }
    if (s.startRace && !playerdead && !crash) {
        // Chooses only the target, 165 with boost and 150 without at the default powers; the
        // wheel's own torque follows in update().
        s.motor_power = s.boostbool ? boost_power : currentPower;
        shared.get<HeavyBikeTurnControlsShared>().startGame = true;
        shared.get<TurnLevelcontrolsShared>().startGame = true;
        // A steep pitch is normal during a ramp flight, so the bike is levelled only outside one.
        if (!flyoverStart && !rampControl) keepWheelsDown();
    }
}

// A bump can stand the bike on its tail, where the body's rear corner and the
// rear wheel hold it while the drive torque keeps it up for good. Ridden, it
// never stays there: ease it back down, keeping its heading.
void heavyBikeTurns::keepWheelsDown() {
    Rigidbody* rb = parentBody_;
    if (!rb) return;
    const Quat q = rb->rotation();
    const Vec3 fwd = q * Vec3(0.0f, 0.0f, 1.0f);
    // The pitch has no sign, so nose up and nose down count alike. A forward vector of (0, 0.87,
    // 0.5) gives about 60 degrees.
    const float pitch = glm::degrees(std::atan2(std::fabs(fwd.y), glm::length(Vec2(fwd.x, fwd.z))));
    // Two thresholds keep the righting from flickering on and off: it starts at 55 degrees, still
    // runs at 30 and ends at 11. Between 12 and 50 the previous state stands.
    if (pitch > kTailPitch) righting_ = true;
    else if (pitch < kLevelPitch) righting_ = false;
    if (!righting_) return;
    // The goal keeps only the heading around the vertical axis, so roll is removed along with
    // pitch.
    const Quat level = glm::angleAxis(std::atan2(fwd.x, fwd.z), Vec3(0.0f, 1.0f, 0.0f));
    // With a fixed step of 0.02 this is 0.12 of the remaining turn per step, so the bike eases
    // down rather than snaps. The cap at 1 stops a long step from overshooting.
    const float t = std::min(1.0f, kRightingRate * engine().time().fixedDeltaTime);
    rb->setRotation(glm::slerp(q, level, t));
    Vec3 w = rb->angularVelocity();
    // Pitch and roll spin are dropped so that they don't work against the new rotation; the turn
    // around the vertical axis stays.
    rb->setAngularVelocity(Vec3(0.0f, w.y, 0.0f));
}

void heavyBikeTurns::update() {
    HeavyBikeTurnsShared& s = bike();
    SharedState& shared = engine().shared();
    if (s.activateShield) {
        // The request is cleared as it is taken, so one request raises the shield once, with a
        // full count of hits.
        s.activateShield = false;
        turnShieldOn();
    }

    WheelCollider* w = wheel_r.get();
    // Driving needs the race running, a rider neither crashed nor dead, and the shared
    // endless-mode state idle; if one of these fails, the bike brakes.
    const bool driven = s.startRace && !crash && !playerdead && shared.get<EndlessmodeGraphicsShared>().idle();
    if (w) {
        if (!driven) {
            // The brake outweighs the drive by 150 whatever the torque is, for example 300 against
            // 150. The motor torque itself is kept, so driving resumes from the same value.
            w->brakeTorque = w->motorTorque + float(kBrakeMargin);
        } else {
            if (parentBody_) s.speed_now = parentBody_->speed();
            w->brakeTorque = 0.0f;
            // From 40 to the cruise target of 150 takes 110 frames, about 1.8 s at 60 frames a
            // second. Losing the boost takes 15 frames back down.
            const float target = float(s.motor_power);
            // One unit per frame toward the target: acceleration follows the frame rate.
            if (w->motorTorque < target)
                w->motorTorque += 1.0f;
            else if (w->motorTorque > target && w->motorTorque >= 0.0f)
                w->motorTorque -= 1.0f;
        }
    } else if (driven && parentBody_) {
        // Without a wheel there is no torque to steer, but the shared speed still follows the
        // body.
        s.speed_now = parentBody_->speed();
    }

    if (shared.get<HandleArrowShared>().start && !playerdead && !crash) {
        const Vec3 at = transform().position();
        const Vec3 ahead(0.0f, 0.0f, 1.0f);
        RaycastHit hit;
        // The upper ray looks along the world's z axis, not the bike's heading, and covers 0.75 to
        // 1.75 units ahead of the bike at half a unit of height.
        if (physics::raycast(engine(), at + Vec3(0.0f, 0.5f, 0.75f), ahead, 1.0f, hit, std::uint32_t(layerMask))) {
            const std::string& tag = hit.gameObject ? hit.gameObject->tag() : std::string();
            if (contains(tag, "Gangster") || contains(tag, "gangsterAttack")) {
                // Only a capsule gets the fixed attacker radius; the crash follows for a collider
                // of any shape.
                if (auto* capsule = dynamic_cast<CapsuleCollider*>(hit.collider)) capsule->setRadius(kAttackerRadius);
                if (RiderController* r = rider()) r->carCrash();
            }
        }
        // The low ray finds a ramp by its root's name, so a ramp can start a flight without a
        // "rampStart" trigger. Both ways share rampOnce, and the first to fire closes it for the
        // other.
        if (physics::raycast(engine(), at + Vec3(0.0f, 0.07f, 0.5f), ahead, 0.3f, hit, std::uint32_t(layerMask))) {
            if (hit.root && contains(hit.root->name(), "Ramp") && at.z - hit.point.z <= 0.2f && rampOnce) {
                RampStarted();
                rampOnce = false;
            }
        }
    }

    // Gives the flight an end even if flyoverStart was raised without RampStarted(), for instance
    // through its reflected field. once stops a new timer from being set every frame until
    // boolFalse() arms it again.
    if (flyoverStart && once) {
        invoke("boolFalse", kWobbleFlightLength);
        once = false;
    }
}

void heavyBikeTurns::RampStarted() {
    // A second call during a flight does nothing, whichever contact or named call it comes from,
    // until boolFalse() or a revival arms the flag.
    if (!Ramponce) return;
    HeavyBikeTurnsShared& s = bike();
    flyoverStart = true;
    setSteeringFlight(true);
    rampJumpStart();
    rampControl = true;

    s.motor_power = currentPower;
    // The take-off skips the one-unit climb: a bike still at torque 90 goes straight to the cruise
    // power.
    if (WheelCollider* w = wheel_r.get()) w->motorTorque = float(currentPower);
    // A bike slower than 10 gets an extra push along the world's z axis, so that a slow approach
    // still carries it off the ramp.
    if (body_ && body_->speed() < kSlowTakeOffSpeed) body_->addForce(Vec3(0.0f, 0.0f, kTakeOffPush));

    engine().time().timeScale = kFlightTimeScale;

    // The draw comes from the engine's common random numbers, so adding or removing one shifts
    // those that follow. The remainder picks the view: a draw of 4 gives 4 % 3 = 1, view 18.
    index = engine().random().range(0, 9);
    static constexpr int kTakeOffViews[3] = {17, 18, 25};
    changeCamView(kTakeOffViews[index % 3]);

    setShadows(false);
    // A landing timer left from an earlier flight would end this one too soon, so it is dropped
    // before the new one is set.
    cancelInvoke("boolFalse");
    invoke("boolFalse", kFlightLength);
    Ramponce = false;
}

// Plays the take-off clip at speed 2.5 and keeps the shared jumpAnim flag up until rampJump(),
// 0.35 later, returns to "race" and puts the clip speed back to 0.5.
void heavyBikeTurns::rampJumpStart() {
    if (Animation* a = animationOf(player)) {
        a->setSpeed("bikejump", 2.5f);
        a->play("bikejump");
    }
    bike().jumpAnim = true;
    invoke("rampJump", kTakeOffClipTime);
}

void heavyBikeTurns::rampJump() {
    bike().jumpAnim = false;
    if (Animation* a = animationOf(player)) {
        a->setSpeed("bikejump", 0.5f);
        a->play("race");
    }
}

// Ends a flight: steering, shadows and ramp latches return to their riding state. It can run again
// without harm to a later slow motion, because the view and time scale are restored only while
// flyoverStart is still up.
void heavyBikeTurns::boolFalse() {
    HeavyBikeTurnsShared& s = bike();
    // A boost still active gets its higher target back after the flight's cruise power.
    if (s.boostbool) s.motor_power = boost_power;
    if (flyoverStart) {
        flyoverStart = false;
        rampOnce = true;
        changeCamView(PhycamViewsShared::kChaseView);
        engine().time().timeScale = 1.0f;
        setSteeringFlight(false);
    }
    once = true;
    setSteeringFlight(false);
    flyoverStart = false;
    rampControl = false;
    s.Onramp = true;
    setShadows(true);
    Ramponce = true;
}

// Timed end of the barrel slow motion; the time scale and the physics step go back together.
void heavyBikeTurns::adjustCam() {
    engine().time().timeScale = 1.0f;
    engine().time().fixedDeltaTime = kNormalStep;
}

// Contacts count only between the start signal and a death or crash, so one accident isn't
// reported again while the bike lies among obstacles. crash is the copy made in the last fixed
// step.
bool heavyBikeTurns::contactsIgnored() const {
    return !engine().shared().get<HandleArrowShared>().start || bike().isdead || crash;
}

void heavyBikeTurns::onTriggerEnter(const Collision& other) {
    GameObject* o = other.gameObject;
    if (!o || contactsIgnored()) return;
    HeavyBikeTurnsShared& s = bike();
    const std::string& tag = o->tag();
    if (tag == "rampStart") {
        if (rampOnce) {
            RampStarted();
            rampOnce = false;
        }
    } else if (tag == "barrel") {
        s.hurdlePosition = o->transform().position().z;
        engine().time().timeScale = kBarrelTimeScale;
        // The step shrinks with the time scale: 0.02 x 0.2 = 0.004, which keeps about 50 physics
        // steps per real second and the slow motion smooth.
        engine().time().fixedDeltaTime = kBarrelStep;
        invoke("adjustCam", kBarrelRecovery);
        if (RiderController* r = rider()) r->colliding();
    } else if (tag == "car" || contains(tag, "chowkCar") || contains(tag, "hurdle") || tag == "Gangster" ||
               contains(tag, "gangsterAttack") || contains(tag, "hurdles") || tag == "newLevelHurdle") {
        // The tag tests are case-sensitive: "hurdle" also matches "hurdles" but not
        // "newLevelHurdle", which therefore has a comparison of its own. The position is stored
        // before the crash call, so it is current for whatever that call runs.
        s.hurdlePosition = o->transform().position().z;
        if (RiderController* r = rider()) r->carCrash();
        pushBack(other);
    }
}

// Solid contacts, sorted by tag. With the shield up they cost shield hits and the rider isn't
// told; without it the obstacle's z is stored and the rider's controller takes the hit. isShielded
// records which of the two happened last.
void heavyBikeTurns::onCollisionEnter(const Collision& other) {
    GameObject* o = other.gameObject;
    if (!o || contactsIgnored()) return;
    HeavyBikeTurnsShared& s = bike();
    const std::string& tag = o->tag();
    const int lvl = level();
    const bool mineLevel = lvl == 11 || lvl == 12;
    RiderController* r = rider();

    if (tag == "Mine") {
        // The collider goes off first, with or without a shield, so the same mine can't be hit
        // twice.
        switchOff(other.collider);
        if (s.shieldOn) {
            s.isShielded = true;
            // A mine uses up the whole shield at once, even with all three hits left, where most
            // obstacles take one.
            dropShield();
        } else {
            s.isShielded = false;
            dropShield();
            if (mineLevel) {
                explode(true);
                swapMineLook(o);
            }
            s.hurdlePosition = o->transform().position().z;
            if (r) r->carCrash();
            pushBack(other);
        }
    } else if (tag == "smallMine") {
        switchOff(other.collider);
        // On the mine levels a small mine blows up even under the shield, with sound and shake but
        // without the explosion object.
        if (mineLevel) {
            explode(false);
            swapMineLook(o);
        }
        if (s.shieldOn) {
            shieldHit();
        } else {
            s.isShielded = false;
            s.hurdlePosition = o->transform().position().z;
            if (r) r->colliding();
            pushBack(other);
        }
    } else if (tag == "barrel") {
        // The barrier falls under the shield too: left standing, it would hold the bike
        // still for good, and the steering needs speed to take it around.
        if (o->name() == "barrier hurdle") switchOff(other.collider);
        if (s.shieldOn) {
            shieldHit();
        } else {
            s.isShielded = false;
            s.hurdlePosition = o->transform().position().z;
            if (r) r->colliding();
        }
    } else if (tag == "car" || tag == "newLevelHurdle" || tag == "Gangster" || contains(tag, "gangsterAttack")) {
        if (s.shieldOn) {
            shieldHit();
        } else {
            s.isShielded = false;
            s.hurdlePosition = o->transform().position().z;
            if (r) r->carCrash();
            pushBack(other);
        }
    } else if (tag == "rocket") {
        // Like a mine, a rocket takes the whole shield. Its explosion belongs to level 7 and has
        // no camera shake, which is why explode() isn't used.
        if (s.shieldOn) {
            s.isShielded = true;
            dropShield();
        } else {
            s.isShielded = false;
            dropShield();
            if (lvl == 7) {
                if (!soundOff() && audio_) audio_->playOneShot(explosionSound);
                show(explosion, true);
            }
            s.hurdlePosition = o->transform().position().z;
            if (r) r->carCrash();
            pushBack(other);
        }
    }
}

void heavyBikeTurns::turnShieldOn() { raiseShield(); }

void heavyBikeTurns::raiseShield() {
    bike().shieldOn = true;
    shieldCounter = kShieldHits;
    show(shieldEffect, true);
}

// The count goes 3, 2, 1, 0 and the third hit removes the shield. That last hit is still absorbed,
// since isShielded is set before the count is checked. A count already at 0 isn't taken below it.
void heavyBikeTurns::shieldHit() {
    bike().isShielded = true;
    if (shieldCounter > 0) --shieldCounter;
    if (shieldCounter == 0) {
        bike().shieldOn = false;
        show(shieldEffect, false);
    }
}

void heavyBikeTurns::dropShield() {
    bike().shieldOn = false;
    shieldCounter = 0;
    show(shieldEffect, false);
}

// The same bookkeeping for a hit that arrives as a call by name rather than as a contact; it
// spends one shield hit or marks the hit as unshielded.
void heavyBikeTurns::isShieldedFtn() {
    if (bike().shieldOn)
        shieldHit();
    else
        bike().isShielded = false;
}

void heavyBikeTurns::explode(bool withEffect) {
    // The sound-off setting silences only the sound; the shake and the effect still happen.
    if (!soundOff() && audio_) audio_->playOneShot(explosionSound);
    if (cameraShake* shaker = camshakeScript.get()) shaker->shake(kMineShakeAmount, kMineShakeTime);
    if (withEffect) show(explosion, true);
}

void heavyBikeTurns::swapMineLook(GameObject* mine) {
    GameObject* holder = mine ? mine->parent() : nullptr;
    if (!holder) return;
    // The order of children under the mine's parent matters: the first is the exploded look, the
    // second the intact one.
    if (GameObject* exploded = holder->child(0)) exploded->setActive(true);
    if (GameObject* intact = holder->child(1)) intact->setActive(false);
}

// Moves the obstacle's parent, so all of it shifts together, and only when the obstacle itself is
// on layer 14. It is a single step per contact: 15 / 60 = 0.25 units at 60 frames a second.
void heavyBikeTurns::pushBack(const Collision& other) {
    if (!other.collider || !other.gameObject || other.gameObject->layer() != kPushedLayer) return;
    GameObject* holder = other.gameObject->parent();
    if (!holder) return;
    holder->transform().translate(Vec3(0.0f, 0.0f, -kPushBackSpeed * engine().time().deltaTime), true);
}

void heavyBikeTurns::switchOff(Collider* c) {
    if (c) c->setEnabled(false);
}

// The steering component is found by name and keeps a flight flag of its own, which has to change
// along with flyoverStart here.
void heavyBikeTurns::setSteeringFlight(bool on) { setBoolField(steering_.get(), "flyoverStart", on); }

void heavyBikeTurns::changeCamView(int view) {
    PhycamViewsShared& views = engine().shared().get<PhycamViewsShared>();
    // The view number goes into the shared counter before the call, because changeCamView is
    // called without an argument.
    views.counter = view;
    // A scene that leaves the camera unset gets the view manager that registered itself.
    Component* cam = mainCamera ? mainCamera.get() : views.instance.get();
    if (cam) cam->call("changeCamView");
}

void heavyBikeTurns::setShadows(bool shown) {
    show(heavyBike_shadow, shown);
    show(harleyBike_shadow, shown);
}

// Puts the bike back on its wheels where it is: latches and shared state are reset, then it is set
// upright and pushed off again. Arming velocityOnce lets fixedUpdate() repeat the step from torque
// 20 to 40.
void heavyBikeTurns::revivalStart() {
    HeavyBikeTurnsShared& s = bike();
    if (cameraShake* shaker = camshakeScript.get()) shaker->setEnabled(false);
    show(explosion, false);
    velocityOnce = once = Ramponce = rampOnce = true;
    counter = 0;
    flyoverStart = rampControl = false;
    s.resetAtRevival();
    engine().shared().get<TiltControlShared>().startTiltAfterCam = true;
    if (body_) {
        body_->setKinematic(false);
        // Body and transform both get the identity rotation, so they agree at once. The heading is
        // cleared too, and the bike faces along z, the direction of the push.
        body_->setRotation(identityQuat());
    }
    transform().setRotation(identityQuat());
    if (body_) body_->addForce(Vec3(0.0f, 0.0f, kRevivalPush));
    cancelInvoke("setVelocity");
    setVelocity();
    if (WheelCollider* w = wheel_r.get()) w->motorTorque = float(kStartTorque);
    s.speed_now = float(kStartTorque);
}

void heavyBikeTurns::setVelocity() {
    // A nudge series still running is stopped first, so two revivals close together don't add up
    // their forces.
    stopRoutine("setVelocity");
    startRoutine(
        [](Ref<heavyBikeTurns> self) -> Routine {
            // Three nudges of 100 at 0, 0.33 and 0.66 s follow the revival's push of 500. The
            // reference is a parameter, not a capture, because a coroutine keeps its parameters
            // while the lambda object is gone after the call. It is looked up again after each
            // wait in case the bike no longer exists.
            for (int i = 0; i < 3; ++i) {
                if (heavyBikeTurns* b = self.get())
                    if (Rigidbody* rb = b->body()) rb->addForce(Vec3(0.0f, 0.0f, kRevivalNudge));
                co_await seconds(0.33f);
            }
        }(Ref<heavyBikeTurns>(this)),
        "setVelocity");
}

// The timed calls above use the same strings as the op names here, such as "boolFalse" and
// "adjustCam", so a rename has to cover both.
DL_COMPONENT(heavyBikeTurns) {
    using H = heavyBikeTurns;
    b.field("tallguy", &H::tallguy)
        .field("fatguy", &H::fatguy)
        .field("player", &H::player)
        .field("levelID", &H::levelID)
        .field("heavyBikeScript", &H::heavyBikeScript)
        .field("harleyBikescript", &H::harleyBikescript)
        .field("parent", &H::parent)
        .field("wheel_r", &H::wheel_r)
        .field("COM", &H::COM)
        .field("currentPower", &H::currentPower)
        .field("boost_power", &H::boost_power)
        .field("velocityOnce", &H::velocityOnce)
        .field("crash", &H::crash)
        .field("playerdead", &H::playerdead)
        .field("flyoverStart", &H::flyoverStart)
        .field("rampControl", &H::rampControl)
        .field("rampOnce", &H::rampOnce)
        .field("Ramponce", &H::Ramponce)
        .field("once", &H::once)
        .field("isJumping", &H::isJumping)
        .field("jump", &H::jump)
        .field("counter", &H::counter)
        .field("shieldCounter", &H::shieldCounter)
        .field("shieldEffect", &H::shieldEffect)
        .field("explosion", &H::explosion)
        .field("explosionSound", &H::explosionSound)
        .field("camshakeScript", &H::camshakeScript)
        .field("heavyBike_shadow", &H::heavyBike_shadow)
        .field("harleyBike_shadow", &H::harleyBike_shadow)
        .field("mainCamera", &H::mainCamera)
        .field("layerMask", &H::layerMask)
        .field("index", &H::index)
        .op("RampStarted", &H::RampStarted)
        .op("rampJumpStart", &H::rampJumpStart)
        .op("rampJump", &H::rampJump)
        .op("boolFalse", &H::boolFalse)
        .op("adjustCam", &H::adjustCam)
        .op("turnShieldOn", &H::turnShieldOn)
        .op("isShieldedFtn", &H::isShieldedFtn)
        .op("revivalStart", &H::revivalStart)
        .op("setVelocity", &H::setVelocity);
}

} // namespace dl
