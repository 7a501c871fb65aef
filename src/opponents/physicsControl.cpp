/*
 * Runs a computer rider's bare-hand strikes as a small state machine. start() finds the player's
 * bike, its controller and the side this rider is on; update() first lets a running strike land
 * its hit, then looks for a chance to begin a new one. strike() plays the clip and schedules
 * punchOn() or attackOn(), which reopen the latches when the strike is over. fixedUpdate() plays
 * the race clip whenever startRaceAnim has been cleared, so the rider goes back to riding after
 * each strike.
 */
#include "opponents/physicsControl.h"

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

constexpr float kReach = 10.0f;
constexpr float kWheelSpin = 700.0f;
constexpr float kKickLength = 0.92f;
constexpr float kPunchLength = 1.0f;
constexpr float kMirror = 1.5f;

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Accepts either the tag of the object that was hit or the name of its root, so a collider deep
// inside the player's bike counts as well.
bool isPlayer(const GameObject* o) {
    if (!o) return false;
    if (contains(o->tag(), "Player")) return true;
    GameObject* root = o->root();
    return root && contains(root->name(), "bikeParent");
}

} // namespace

Animation* physicsControl::anim() const {
    GameObject* o = opponent.get();
    return o ? o->getComponentInChildren<Animation>(true) : nullptr;
}

// Any bikeNo other than 1 selects the Harley controller; the result may be null, and callers check
// for it.
RiderController* physicsControl::controller() const {
    return bikeNo == 1 ? heavyBikeScript.get() : harleyBikescript.get();
}

void physicsControl::start() {
    Engine& e = engine();
    layerMask = 512;
    startRaceAnim = crashed = unstability = isAttacking = false;
    callOnce = playOnce = attackOnce = punchOnce = true;
    if (!itself) itself = gameObject();
    if (Animation* a = anim()) {
        a->setLayer(punch, 1);
        a->setLayer(attack, 2);
        a->setLayer(race, 4);
        a->setSpeed(punch, 2.0f);
        a->setSpeed(attack, 2.0f);
    }
    if (auto* a = itself.get()->getComponentInChildren<Animation>(true)) a->play(idle);
    GameObject* bikeRoot = RaceLinks::bike(e);
    bike_ = reach::typedOn<heavyBikeTurns>(bikeRoot, "heavyBikeTurns");
    if (heavyBikeTurns* b = bike_.get()) {
        // References already set are kept; only empty ones are filled from the bike.
        if (!heavyBikeScript) heavyBikeScript = b->heavyBikeScript.get();
        if (!harleyBikescript) harleyBikescript = b->harleyBikescript.get();
    }
    player = RaceLinks::shownRider(e);
    if (GameObject* p = player.get()) {
        const std::string& n = p->name();
        // "Fat" is tested first, so it wins in a name that holds both words; a name with neither
        // leaves bikeNo as configured.
        bikeNo = contains(n, "Fat") ? 0 : contains(n, "Player") ? 1 : bikeNo;
    }
    const std::string& selfName = itself.get()->name();
    // The side is fixed once from the world x at the start: a rider at -3 is a left rider, one at
    // 0 is not. A later lane change does not update it.
    left = itself.get()->transform().position().x < -1.0f;
    playername = "bikeParent";
    dirRaycast = contains(selfName, "heavybike endless") ? Vec3(-1, 0, 0) : Vec3(1, 0, 0);
    distanceRange = contains(selfName, "opponentTallguys") ? 2.15f : -1.78f;
    audio_ = gameObject()->getComponent<AudioSource>();
    if (AudioSource* a = audio_.get()) a->setEnabled(e.prefs().getInt(key::SoundOff) == 0);
}

// startRaceAnim works as a latch: once the race clip has been started this returns at once, until
// punchOn() or attackOn() clears it.
void physicsControl::fixedUpdate() {
    if (startRaceAnim) return;
    const bool racing = engine().shared().get<HeavyBikeTurnsShared>().startRace;
    if (!crashed && !isAttacking && racing && !unstability) {
        if (Animation* a = anim()) a->play(race);
        startRaceAnim = true;
    }
}

bool physicsControl::bikeAirborne() const {
    heavyBikeTurns* b = bike_.get();
    return b && (b->flyoverStart || b->isJumping);
}

void physicsControl::update() {
    Engine& e = engine();
    const float dt = e.time().deltaTime;
    if (e.shared().get<HandleArrowShared>().start && !crashed)
        for (const Ref<GameObject>* w : {&wheelFL, &wheelRL})
            if (GameObject* g = w->get()) g->transform().rotate(Vec3(0.0f, 0.0f, kWheelSpin * dt));
    RiderController* rc = controller();
    if (rc) {
        playerCrashed = rc->crash;
        levelClear = rc->flags().levelClear;
    }
    // callOnce allows one hit per strike. It closes when the hit lands and opens again when the
    // strike ends.
    if (!playerCrashed && !crashed && !levelClear && isAttacking && callOnce)
        if (GameObject* l = leg.get())
            if (physics::raycast(e, l->transform().position(), dirRaycast, 0.5f, hit_, std::uint32_t(layerMask)) &&
                !bikeAirborne()) {
                GameObject* root = hit_.gameObject ? hit_.gameObject->root() : nullptr;
                // The x difference is signed, rider minus bike root. With -1.78, a rider at -3
                // reaches a bike at -1 (-2) but not one at -1.5 (-1.5).
                if (root && contains(root->name(), playername.c_str()) &&
                    transform().position().x - root->transform().position().x <= distanceRange) {
                    callOnce = false;
                    if (rc) rc->CrashPlayer();
                }
            }

    // Starting a strike.
    if (playerCrashed || isAttacking || crashed || levelClear || bikeAirborne()) return;
    GameObject* p = player.get();
    GameObject* self = itself.get();
    if (!p || !self) return;
    const float dz = p->transform().position().z - self->transform().position().z;
    raycast = dz >= -kReach && dz <= kReach;
    if (!raycast) return;
    GameObject* model = opponent.get() ? opponent.get() : self;
    // The ray starts 1 up and 0.6 towards the player's side, then runs 2 along the world's x axis,
    // whatever the rider's heading.
    const Vec3 origin = model->transform().position() + (left ? Vec3(0.6f, 1.0f, 0.0f) : Vec3(-0.6f, 1.0f, 0.0f));
    if (!physics::raycast(e, origin, left ? Vec3(1, 0, 0) : Vec3(-1, 0, 0), 2.0f, hit_, std::uint32_t(layerMask)) ||
        !isPlayer(hit_.gameObject))
        return;
    const bool kick = e.random().range(0, 2) == 0;
    // Stays set until the scheduled call clears it, which keeps further strikes from starting
    // meanwhile.
    isAttacking = true;
    strike(kick);
}

// Flips the sign of the model's x scale where the strike needs it. A left rider with x scale 2
// keeps it for a kick and gets -2 for a punch; a size below 1.5 is left alone.
void physicsControl::mirror(bool kick) {
    Transform& t = itself.get()->transform();
    Vec3 s = t.localScale();
    // A kick faces the player one way, a punch the other.
    const bool flip = (left == kick) ? s.x <= -kMirror : s.x >= kMirror;
    if (flip) t.setLocalScale(Vec3(-s.x, s.y, s.z));
}

void physicsControl::strike(bool kick) {
    bool& latch = kick ? attackOnce : punchOnce;
    if (!latch) return;
    latch = false;
    mirror(kick);
    if (playOnce) {
        if (AudioSource* a = audio_.get(); a && a->enabled()) a->playOneShot(kickSound);
        playOnce = false;
    }
    // The delays set how long the strike lasts: 0.92 for a kick, 1 for a punch. Both names are
    // registered as ops at the end.
    if (kick) invoke("attackOn", kKickLength);
    else invoke("punchOn", kPunchLength);
    if (Animation* a = anim()) a->play(kick ? attack : punch);
}

// Ends a punch: the rider may strike and hit again, and the cleared startRaceAnim makes
// fixedUpdate() bring back the race clip.
void physicsControl::punchOn() {
    startRaceAnim = false;
    playOnce = true;
    punchOnce = true;
    isAttacking = false;
    callOnce = true;
}

// The same ending for a kick, which reopens attackOnce instead of punchOnce.
void physicsControl::attackOn() {
    startRaceAnim = false;
    playOnce = true;
    attackOnce = true;
    isAttacking = false;
    callOnce = true;
}

DL_COMPONENT(physicsControl) {
    using P = physicsControl;
    b.field("itself", &P::itself)
        .field("opponent", &P::opponent)
        .field("punch", &P::punch)
        .field("attack", &P::attack)
        .field("race", &P::race)
        .field("idle", &P::idle)
        .field("leg", &P::leg)
        .field("wheelFL", &P::wheelFL)
        .field("wheelRL", &P::wheelRL)
        .field("player", &P::player)
        .field("bikeNo", &P::bikeNo)
        .field("heavyBikeScript", &P::heavyBikeScript)
        .field("harleyBikescript", &P::harleyBikescript)
        .field("kickSound", &P::kickSound)
        .field("left", &P::left)
        .field("dirRaycast", &P::dirRaycast)
        .field("distanceRange", &P::distanceRange)
        .field("playername", &P::playername)
        .field("layerMask", &P::layerMask)
        .field("isAttacking", &P::isAttacking)
        .field("attackOnce", &P::attackOnce)
        .field("punchOnce", &P::punchOnce)
        .field("playOnce", &P::playOnce)
        .field("callOnce", &P::callOnce)
        .field("startRaceAnim", &P::startRaceAnim)
        .field("crashed", &P::crashed)
        .field("unstability", &P::unstability)
        .field("playerCrashed", &P::playerCrashed)
        .field("levelClear", &P::levelClear)
        .field("raycast", &P::raycast)
        .op("punchOn", &P::punchOn)
        .op("attackOn", &P::attackOn);
}

} // namespace dl
