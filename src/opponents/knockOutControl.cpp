/*
 * Runs a rival's kick as a small state machine fed by physics rays. On each frame update() first
 * tests a running kick for contact, then startKick() decides whether a new one may begin.
 * attackOn() ends the kick and resetBools() re-arms it, both normally reached through delayed
 * calls by name. The latches callOnce, playOnce and attackOnce hold each kick to one blow, one
 * sound and one start. Both classes run this same code and differ through the rule table their
 * constructor picks.
 */
#include "opponents/knockOutControl.h"

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "player/Reach.h"
#include "player/RiderController.h"
#include "player/heavyBikeTurnControls.h"
#include "player/heavyBikeTurns.h"
#include "player/turnLevelcontrols.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"

namespace dl {

namespace {

constexpr float kReach = 10.0f;        // along the road
constexpr float kWheelSpin = 700.0f;   // degrees per second
constexpr float kWeaponRay = 0.5f;

// The leg window is compared with the rider's x minus the bike's x. A rider at 1.0 and a bike at
// 1.4 give -0.4, which lands; a bike at 1.5 gives -0.5, which falls outside -0.45 and misses.
const KickRules kKick{
    .leftBelowX = 1.5f,
    .legRay = 0.18f,
    .legWindowLo = -0.45f,
    .legWindowHi = 0.43f,
    .weaponPoints = true,
    .guarded = true,
    .startRay = 0.35f,
    .startOffset = Vec3(0.1f, 0.2f, 0.0f),
    .mirror = 1.0f,
    .attackingOnSight = false,
    .kickLength = 0.916f,
    .reArm = 0.3f,
    .tallguysKickLeft = true,
};

// With reArm 0 the next kick may start as soon as attackOn() runs, 0.92 s after the last start.
// The table above needs 0.916 + 0.3 = 1.216 s.
const KickRules kWideKick{
    .leftBelowX = -1.0f,
    .legRay = 0.5f,
    .legWindowLo = -2.25f,
    .legWindowHi = 2.25f,
    .weaponPoints = false,
    .guarded = false,
    .startRay = 2.0f,
    .startOffset = Vec3(0.6f, 1.0f, 0.0f),
    .mirror = 1.5f,
    .attackingOnSight = true,
    .kickLength = 0.92f,
    .reArm = 0.0f,
    .tallguysKickLeft = false,
};

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The tag is matched by substring, so "PlayerAttack" counts as well as "Player". A part with some
// other tag still counts when its root's name holds "bikeParent".
bool isPlayer(const GameObject* o) {
    if (!o) return false;
    if (contains(o->tag(), "Player")) return true;
    GameObject* root = o->root();
    return root && contains(root->name(), "bikeParent");
}

// A result that is not a boolean counts as not swinging, so a bike without that value does not
// block blows.
bool weaponSwinging(GameObject* bike) {
    nlohmann::json v = reach::get(reach::inTree(bike, "weaponAI"), "isAttacking");
    return v.is_boolean() && v.get<bool>();
}

} // namespace

// Only the address of a file-level constant is stored, so the component owns no rules and the
// pointer stays valid.
knockOutControl::knockOutControl() : rules_(&kKick) {}
NewopponentControl::NewopponentControl() : knockOutControl(kWideKick) {}

// The animation is on `opponent` or, when that is a ray-origin marker on the
// model, on the nearest object above it.
Animation* knockOutControl::anim() const {
    GameObject* o = opponent.get() ? opponent.get() : gameObject();
    return o->getComponentInParent<Animation>();
}

// Looked up afresh on each call because start() may swap player for the shown rider. Callers must
// expect null, both for an unset player and for one without the controller.
RiderController* knockOutControl::playerController() const {
    GameObject* p = player.get();
    if (!p) return nullptr;
    return p->getComponent<RiderController>();
}

void knockOutControl::awake() {
    startRaceAnim = crashed = unstability = isAttacking = false;
    callOnce = playOnce = attackOnce = true;
    layerMask = 512;
    if (!itself) itself = gameObject();
    if (!opponent) opponent = gameObject();
}

void knockOutControl::start() {
    Engine& e = engine();
    if (Animation* a = anim()) {
        a->setLayer(punch, 1);
        a->setLayer(attack, 2);
        a->setLayer(race, 4);
        a->setSpeed(punch, 2.0f);
        a->setSpeed(attack, 2.0f);
    }
    if (GameObject* self = itself.get())
        if (auto* a = self->getComponent<Animation>()) a->play(idle);
    // The setting points at the player's bike; the shown rider replaces it.
    GameObject* bikeRoot = player.get() ? player.get()->root() : RaceLinks::bike(e);
    // Resolved before player is replaced below, while the root still comes from the object given
    // in the setting.
    bike_ = reach::typedOn<heavyBikeTurns>(bikeRoot, "heavyBikeTurns");
    if (GameObject* shown = RaceLinks::shownRider(e)) player = shown;
    if (GameObject* p = player.get()) {
        const std::string& n = p->name();
        // "Fat" is tested first, so a name holding both words gives 0. A name with neither keeps
        // the configured number.
        bikeNo = contains(n, "Fat") ? 0 : contains(n, "Player") ? 1 : bikeNo;
    }
    GameObject* self = itself.get();
    left = self && self->transform().position().x < rules_->leftBelowX;
    playername = "bikeParent";
    const std::string& selfName = self ? self->name() : gameObject()->name();
    const std::string& rootName = gameObject()->root()->name();
    auto kicksLeft = [&](const std::string& n) {
        return contains(n, "heavybike endless") || (rules_->tallguysKickLeft && contains(n, "opponentTallguys"));
    };
    // update() casts the leg ray along this direction and then along its opposite, so the sign
    // only settles which side is tried first.
    dirRaycast = (kicksLeft(selfName) || kicksLeft(rootName)) ? Vec3(-1, 0, 0) : Vec3(1, 0, 0);
    audio_ = gameObject()->getComponent<AudioSource>();
    if (AudioSource* a = audio_.get()) a->setEnabled(e.prefs().getInt(key::SoundOff) == 0);
}

void knockOutControl::fixedUpdate() {
    // Latches the race clip so that it is started once and not restarted on every physics step.
    // resetBools() clears the latch, which brings the clip back after a kick.
    if (startRaceAnim) return;
    start_ = engine().shared().get<HeavyBikeTurnsShared>().startRace;
    if (!crashed && !isAttacking && !unstability && start_) {
        if (Animation* a = anim()) a->play(race);
        startRaceAnim = true;
    }
}

bool knockOutControl::bikeAirborne() const {
    // A flyover blocks blows and kick starts under both tables, a jump only under guarded rules.
    // Without a bike component the answer is false.
    heavyBikeTurns* b = bike_.get();
    return b && (b->flyoverStart || (rules_->guarded && b->isJumping));
}

// callOnce is tested first, so once a blow is spent no further ray is cast in this kick. The ray
// must meet an object whose root name holds playername, and the sideways gap must lie within lo
// and hi, both ends included.
bool knockOutControl::blowLands(const Vec3& origin, const Vec3& dir, float length, float lo, float hi) {
    if (!callOnce) return false;
    if (!physics::raycast(engine(), origin, dir, length, hit_, std::uint32_t(layerMask))) return false;
    if (bikeAirborne()) return false;
    GameObject* root = hit_.gameObject ? hit_.gameObject->root() : nullptr;
    if (!root || !contains(root->name(), playername.c_str())) return false;
    const float dx = transform().position().x - root->transform().position().x;
    return dx <= hi && dx >= lo;
}

void knockOutControl::landBlow(bool weaponPoint) {
    // Spent before any of the checks below, so a blow cancelled by the player's own attack still
    // uses up this kick.
    callOnce = false;
    RiderController* rc = playerController();
    if (!rc) return;
    if (rules_->guarded) {
        GameObject* bikeRoot = rc->bikeRoot();
        if (rc->isAttacking || weaponSwinging(bikeRoot)) return;
        // Must come before CrashPlayer(), so that the shield is handled before the crash is asked
        // for.
        if (heavyBikeTurns* b = bike_.get()) b->isShieldedFtn();
    }
    if (weaponPoint) rc->CrashPlayer("bat");
    else rc->CrashPlayer();
}

void knockOutControl::update() {
    Engine& e = engine();
    auto& shared = e.shared();
    const float dt = e.time().deltaTime;
    if (shared.get<HandleArrowShared>().start && !crashed) {
        for (const Ref<GameObject>* w : {&wheelFL, &wheelRL})
            if (GameObject* g = w->get()) g->transform().rotate(Vec3(0.0f, 0.0f, kWheelSpin * dt));
    }
    RiderController* rc = playerController();
    // Without a controller the two flags keep their last values.
    if (rc) {
        playerCrashed = rc->crash;
        levelClear = rc->flags().levelClear;
    }
    if (!playerCrashed && !crashed && !levelClear && isAttacking) {
        if (rules_->weaponPoints) {
            // If the axe point lands, callOnce is already false when the bat point and the leg are
            // tried, so one frame cannot crash the player twice.
            for (const Ref<GameObject>* pt : {&axe, &bat})
                if (GameObject* g = pt->get())
                    if (blowLands(g->transform().position(), Vec3(0, -1, 0), kWeaponRay, -2.2f, 0.5f)) {
                        distanceRange = 0.5f;
                        landBlow(true);
                    }
        }
        if (GameObject* l = leg.get()) {
            const Vec3 o = l->transform().position();
            distanceRange = rules_->legWindowHi;
            if (blowLands(o, dirRaycast, rules_->legRay, rules_->legWindowLo, rules_->legWindowHi) ||
                blowLands(o, -dirRaycast, rules_->legRay, rules_->legWindowLo, rules_->legWindowHi))
                landBlow(false);
        }
    }
    startKick();
}

// Checks run from cheap to costly: state flags, then distance along the road, then the side ray. A
// rider that is far away never casts the ray.
void knockOutControl::startKick() {
    if (playerCrashed || isAttacking || crashed || levelClear || bikeAirborne()) return;
    GameObject* p = player.get();
    GameObject* self = itself.get() ? itself.get() : gameObject();
    if (!p) return;
    const float dz = p->transform().position().z - self->transform().position().z;
    raycast = dz <= kReach && dz >= -kReach;
    if (!raycast) return;
    GameObject* from = opponent.get() ? opponent.get() : gameObject();
    const Vec3 off = rules_->startOffset;
    // The start point shifts towards the side being kicked: with offset 0.1 it moves +0.1 in x
    // when left is set and -0.1 otherwise, matching the ray's direction.
    const Vec3 origin = from->transform().position() + (left ? off : Vec3(-off.x, off.y, off.z));
    const Vec3 dir = left ? Vec3(1, 0, 0) : Vec3(-1, 0, 0);
    if (!physics::raycast(engine(), origin, dir, rules_->startRay, hit_, std::uint32_t(layerMask)) || !isPlayer(hit_.gameObject))
        return;
    if (rules_->attackingOnSight) isAttacking = true;
    if (!attackOnce) return;
    attackOnce = false;
    isAttacking = true;
    // The kick clip is authored to the right and mirrored for the left.
    Transform& t = self->transform();
    Vec3 s = t.localScale();
    // A left kick needs a positive x scale and the other side a negative one. With mirror 1.0, a
    // scale of -1 is flipped to 1 when left is set, while -0.8 does not reach the threshold and
    // stays.
    if (left ? s.x <= -rules_->mirror : s.x >= rules_->mirror) t.setLocalScale(Vec3(-s.x, s.y, s.z));
    if (playOnce) {
        if (AudioSource* a = audio_.get(); a && a->enabled()) a->playOneShot(kickSound);
        playOnce = false;
    }
    // Ends the kick by time, not by the clip. Until then isAttacking keeps startKick() out and
    // lets update() look for contact.
    invoke("attackOn", rules_->kickLength);
    if (Animation* a = anim()) a->play(attack);
}

// Also called by the hit counter when a stagger ends, so it must work when no kick is running.
void knockOutControl::attackOn() {
    isAttacking = false;
    if (rules_->reArm > 0.0f) invoke("resetBools", rules_->reArm);
    else resetBools();
}

// Reopens all three latches together and lets fixedUpdate() play the race clip again.
void knockOutControl::resetBools() {
    startRaceAnim = false;
    playOnce = attackOnce = callOnce = true;
}

namespace {

// A template because the builder's type differs for each class, while the members all belong to
// the shared base.
template <class T>
void registerKick(TypeBuilder<T, Component>& b) {
    using K = knockOutControl;
    // The op names at the end are the strings given to invoke(), so the two must be renamed
    // together. The "start" field maps to start_ because start is already a method.
    b.field("itself", &K::itself)
        .field("opponent", &K::opponent)
        .field("player", &K::player)
        .field("punch", &K::punch)
        .field("idle", &K::idle)
        .field("attack", &K::attack)
        .field("race", &K::race)
        .field("kickSound", &K::kickSound)
        .field("leg", &K::leg)
        .field("wheelFL", &K::wheelFL)
        .field("wheelRL", &K::wheelRL)
        .field("left", &K::left)
        .field("crashed", &K::crashed)
        .field("unstability", &K::unstability)
        .field("isAttacking", &K::isAttacking)
        .field("attackOnce", &K::attackOnce)
        .field("callOnce", &K::callOnce)
        .field("playOnce", &K::playOnce)
        .field("startRaceAnim", &K::startRaceAnim)
        .field("start", &K::start_)
        .field("playerCrashed", &K::playerCrashed)
        .field("levelClear", &K::levelClear)
        .field("bikeNo", &K::bikeNo)
        .field("layerMask", &K::layerMask)
        .field("dirRaycast", &K::dirRaycast)
        .field("distanceRange", &K::distanceRange)
        .field("playername", &K::playername)
        .field("raycast", &K::raycast)
        .op("attackOn", &K::attackOn)
        .op("resetBools", &K::resetBools);
}

} // namespace

// The weapon points are registered for this class alone; the wide table has weaponPoints false, so
// its update() does not read them.
DL_COMPONENT(knockOutControl) {
    registerKick(b);
    b.field("axe", &knockOutControl::axe).field("bat", &knockOutControl::bat);
}

DL_COMPONENT(NewopponentControl) { registerKick(b); }

} // namespace dl
