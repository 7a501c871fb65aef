/*
 * Steers a computer-driven bike beside the player's bike and brings it back after falls. start
 * finds the player's objects and begins a delayed entry; from then on update works on a local copy
 * of the position, picks a target x in xPosition, slides toward it, writes the position back and
 * finally hands over to speedRules for torque and velocity. Contacts set itselfCrashed and
 * schedule setPos, which puts the bike back on its way, while resetPosition parks it behind the
 * player. The flags avoidCar, xOnce, resetOnce and flag are latches that keep one decision in
 * force across frames. Four controller types share this code and differ through the HarleyRules
 * they point to.
 */
#include "opponents/newLevelHarley.h"

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "player/Reach.h"
#include "player/RiderController.h"
#include "player/heavyBikeTurnControls.h"
#include "player/heavyBikeTurns.h"
#include "player/riderSkin.h"
#include "player/turnLevelcontrols.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"

namespace dl {

namespace {

// Share of the remaining gap closed per interpolate call, with no frame time in it: from x 2
// toward 3 the calls give 2.1, then 2.19. The slide therefore speeds up with the frame rate.
constexpr float kLerp = 0.1f;
// A following rider more than 170 ahead is set to 130 ahead. The 40 between the two values keeps
// the jump from repeating on the next frame.
constexpr float kFarAhead = 170.0f;
constexpr float kPulledBackTo = 130.0f;
constexpr float kParkedBehind = 100.0f;
constexpr float kNoRoomBack = 5.0f;
constexpr float kNudge = 3.0f;
constexpr float kDownLength = 0.5f;
constexpr float kBrakeParked = 1000.0f;
// The root sits on the wheels' contact; the side rays start at the height of
// the bike bodies (the player's collider spans 0.4 .. 1.1 above its root).
constexpr float kRayHeight = 0.55f;

// Wide-road controllers share their numbers; only entry, lanes and obstacle differ.
constexpr HarleyRules wideRules(HarleyRules::Kind kind, float entryDelay, float swerveLine, float passNear,
                                float swerveRay) {
    // passFar equals passNear and the far limits equal the near ones, so on the wide road the
    // second try in passRight and passLeft can't succeed where the first failed; it goes straight
    // to noRoom.
    return HarleyRules{
        .kind = kind,
        .entryDelay = entryDelay,
        .placeOffset = 2.25f,
        .zWindow = 2.0f,
        .swerveWindow = 35.0f,
        .swerveLine = swerveLine,
        .passNear = passNear,
        .passFar = passNear,
        .passRightMax = 8.8f,
        .passRightFar = 8.8f,
        .passLeftMin = -4.0f,
        .passLeftFar = -4.0f,
        .swerveRay = swerveRay,
        .rayOffset = Vec3(0.6f, 1.0f, 0.0f),
        .swerveDone = 0.5f,
        .heightLimit = 2.0f,
        .putBackHeight = 0.1f,
        .abreastWindow = 0.25f,
        .abreastFactor = 0.9992f,
        .resetDelay = 5.0f,
        .carOnly = true,
        .setPosForward = 20.0f,
        .setPosAlways = true,
    };
}

const HarleyRules kHarley{
    .kind = HarleyRules::Kind::Harley,
    .entryDelay = 2.0f,
    .placeOffset = 0.5f,
    .zWindow = 3.0f,
    .swerveWindow = 25.0f,
    .swerveLine = 0.5f,
    .passNear = 0.5f,
    .passFar = 0.4f,
    .passRightMax = 4.5f,
    .passRightFar = 4.9f,
    .passLeftMin = 1.1f,
    .passLeftFar = 0.8f,
    .swerveRay = 0.4f,
    .rayOffset = Vec3(0.1f, 0.2f, 0.0f),
    .swerveDone = 0.1f,
    .heightLimit = 2.0f,
    .putBackHeight = 0.08f,
    .abreastWindow = 0.32f,
    .abreastFactor = 1.01f,
    .resetDelay = 4.0f,
    .carOnly = false,
    .setPosForward = 1.5f,
    .setPosAlways = false,
};
const HarleyRules kLevel1 = wideRules(HarleyRules::Kind::Level1, 2.0f, 3.0f, 2.5f, 3.25f);
const HarleyRules kHeavy = wideRules(HarleyRules::Kind::Heavy, 2.0f, 3.0f, 2.5f, 3.25f);
const HarleyRules kFollow = wideRules(HarleyRules::Kind::Follow, 5.0f, 2.0f, 2.25f, 3.0f);

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Either the tag or the root's name is enough, so a collider on an untagged part of the player's
// bike still counts as the player.
bool isPlayer(const GameObject* o) {
    if (!o) return false;
    if (contains(o->tag(), "Player")) return true;
    GameObject* root = o->root();
    return root && contains(root->name(), "bikeParent");
}

} // namespace

newLevelHarley::newLevelHarley() : rules_(&kHarley) {}
newLevelHarley::newLevelHarley(const HarleyRules& rules) : rules_(&rules) {}
level1Harley::level1Harley() : newLevelHarley(kLevel1) {}
newlevelHeavy::newlevelHeavy() : newLevelHarley(kHeavy) {}
followPlayer::followPlayer() : newLevelHarley(kFollow) {}

// The x a rider falls back to when it is parked, finds no room to pass or is flagged isCrashed.
float newLevelHarley::parkingLane() const {
    switch (rules_->kind) {
    case HarleyRules::Kind::Heavy: return 8.5f;
    case HarleyRules::Kind::Follow: return originlaXPosition;
    default: return extendedxPosition;
    }
}

float newLevelHarley::boostLane() const {
    switch (rules_->kind) {
    case HarleyRules::Kind::Heavy: return 8.5f;
    case HarleyRules::Kind::Follow: return -4.0f;
    default: return intendedxPosition;
    }
}

GameObject* newLevelHarley::playerBike() const {
    GameObject* p = player.get();
    return p ? p->root() : nullptr;
}

// Two ways to tell which rider script is live: the Harley kind goes by playerBikeID, the other
// kinds by whether the shown rider's name contains "Player". The result can be null, and callers
// then keep the crash, death and skipClick values they last read.
RiderController* newLevelHarley::playerRider() const {
    bool heavy = playerBikeID == 1;
    if (rules_->kind != HarleyRules::Kind::Harley) {
        GameObject* c = childPlayer.get();
        heavy = c && contains(c->name(), "Player");
    }
    return heavy ? heavyPlayer.get() : harleyPlayer.get();
}

// Sets the run-time flags and the target lane to a known state, so values those fields held before
// this point are lost. model_ and body_ may stay null; their users check.
void newLevelHarley::awake() {
    Engine& e = engine();
    levelID = e.prefs().getInt(key::levels);
    soundOff_ = e.prefs().getInt(key::SoundOff) != 0;
    playerLeftSide = playerRightSide = playerAhead = false;
    bikeCostume = bikerCostume = 0;
    itselfCrashed = avoidCar = FollowPlayer = isCrashed = death = flag = skipClick = false;
    xOnce = true;
    // 512 is 1 << 9, so the rays in rayFindsPlayer test a single layer bit.
    layerMask = 512;
    xPosition = intendedxPosition;
    player_patchup_speed = 0.75f;
    // The level decides the tag for the Harley kind alone; the next two lines replace it for the
    // other kinds, whatever the level.
    obstacleTag_ = levelID == 12 ? "Mine" : levelID == 11 ? "smallMine" : "newLevelHurdle";
    if (rules_->kind == HarleyRules::Kind::Follow) obstacleTag_ = "car";
    else if (rules_->kind != HarleyRules::Kind::Harley) obstacleTag_ = "newLevelHurdle";
    body_ = gameObject()->getComponent<Rigidbody>();
    model_ = gameObject()->findChild("opponentFatguy");
}

// References that are already set are kept, and the empty ones are looked up. The player must be
// resolved first, because playerBike, and through it the wheel, body and rider lookups, starts
// from it.
void newLevelHarley::start() {
    Engine& e = engine();
    if (!player) player = RaceLinks::bike(e);
    GameObject* bike = playerBike();
    if (!playerTransform) playerTransform = bike;
    if (!childPlayer) childPlayer = RaceLinks::shownRider(e);
    playerBikeID = e.shared().get<BikeSelectionShared>().cruiser() ? 0 : 1;
    if (auto* motion = reach::typedOn<heavyBikeTurns>(bike, "heavyBikeTurns")) {
        if (!heavyPlayer) heavyPlayer = motion->heavyBikeScript.get();
        if (!harleyPlayer) harleyPlayer = motion->harleyBikescript.get();
        if (!wheel_r_player) wheel_r_player = motion->wheel_r.get();
    }
    if (bike) playerBody_ = bike->getComponent<Rigidbody>();
    if (Rigidbody* rb = body_.get())
        if (GameObject* c = com.get()) rb->setCenterOfMass(c->transform().localPosition());
    // The first outfit shows from the start; returns step through the rest.
    dress();
    startFollow();
}

// Entry.

void newLevelHarley::startFollow() { startRoutine(follow(), "startFollow"); }

// Waits first and reads the player's position afterwards, so the entry is measured from where the
// player is by then: with the player at z 1000 the Harley kind appears at 1030. If there is no
// bike, the rider stays where it is and FollowPlayer keeps its value.
Routine newLevelHarley::follow() {
    co_await seconds(rules_->entryDelay);
    GameObject* bike = playerBike();
    if (!bike) co_return;
    const float pz = bike->transform().position().z;
    Transform& t = transform();
    const float y = t.position().y;
    switch (rules_->kind) {
    case HarleyRules::Kind::Harley:
        FollowPlayer = true;
        t.setPosition(Vec3(intendedxPosition, y, pz + 30.0f));
        break;
    case HarleyRules::Kind::Level1:
        // The left rider enters 50 ahead and follows. The other one enters 200 behind with
        // FollowPlayer false, which puts it in the formation branch of speedRules, copying the
        // player's velocity.
        FollowPlayer = isleft == 0;
        t.setPosition(Vec3(intendedxPosition, y, isleft == 0 ? pz + 50.0f : pz - 200.0f));
        break;
    case HarleyRules::Kind::Heavy:
        FollowPlayer = true;
        t.setPosition(Vec3(8.5f, y, pz - 5.0f));
        break;
    case HarleyRules::Kind::Follow:
        FollowPlayer = true;
        t.setPosition(Vec3(originlaXPosition, y, pz - 400.0f));
        break;
    }
}

// Frame update.

void newLevelHarley::interpolate(Vec3& p, float target) { p.x += kLerp * (target - p.x); }

// Skips the write when nothing moved, so an unchanged position doesn't touch the transform.
void newLevelHarley::commit(const Vec3& p) {
    if (p != transform().position()) transform().setPosition(p);
}

// The order matters: targets are chosen on the copy p, commit stores it, and only then may the
// isCrashed block and speedRules write the transform directly. A direct write before commit would
// be overwritten by p.
void newLevelHarley::update() {
    GameObject* bike = playerBike();
    if (!bike) return;
    Engine& e = engine();
    auto& race = e.shared();
    const bool running = race.get<HandleArrowShared>().start;
    const bool boosting = race.get<HeavyBikeTurnsShared>().boostbool;

    // 1, 2.
    if (attackedThroughGun) xPosition = extendedxPosition;
    if (RiderController* rc = playerRider()) {
        crash = rc->crash;
        death = rc->flags().isdead;
    }

    // Lanes are measured against playerTransform, which may be another object than the bike root;
    // speedRules is given the root's position instead.
    GameObject* lane = playerTransform.get() ? playerTransform.get() : bike;
    const Vec3 pp = lane->transform().position();
    Vec3 p = transform().position();

    // 3. Placement while the player is in line.
    // level1Harley's right-hand rider places itself at any distance.
    const bool anyDistance = rules_->kind == HarleyRules::Kind::Level1 && isleft == 1;
    // A running swerve owns xPosition, so placement waits until avoidCar is clear. Closer than
    // zWindow along z, the target is left to sideSteps.
    if (!avoidCar && playerAhead && (anyDistance || std::abs(p.z - pp.z) >= rules_->zWindow)) placeInLine(p, pp);
    if (!avoidCar) interpolate(p, xPosition);

    // 4.
    heightGuard(p);

    // 5, 6.
    if (levelID == 5 && rules_->kind == HarleyRules::Kind::Harley) lineUpWithRamp(p);
    else if (levelID != 6) avoidObstacles(p);
    // Finishes a swerve. With swerveDone at 0.1 and a gap of 0.5, the gap falls to about 0.093 on
    // the 16th slide, and the latch opens for the next decision.
    if (avoidCar) {
        interpolate(p, xPosition);
        if (std::abs(p.x - xPosition) < rules_->swerveDone) avoidCar = false;
    }
    commit(p);

    WheelCollider* wheel = wheel_r.get();
    // 7. Riders ride on past a dead player.
    if (running && death && !itselfCrashed && !boosting && wheel) wheel->motorTorque = 30.0f;

    // 8.
    if (isCrashed) {
        isCrashed = false;
        Vec3 q = transform().position();
        transform().setPosition(Vec3(parkingLane(), 0.2f, q.z));
        xPosition = parkingLane();
    }

    // 9.
    speedRules(transform().position(), bike->transform().position());
}

// Chooses the target x from the player's x and the rider's own x; it moves nothing itself. With
// the player at 3 and the rider at 2, a left rider aims for 2.5 and a right one for 3.5. An x that
// matches no branch, such as 4.6 for a left rider, keeps the previous target.
void newLevelHarley::placeInLine(Vec3& p, const Vec3& pp) {
    const float px = pp.x, x = p.x;
    if (rules_->kind == HarleyRules::Kind::Harley) {
        if (isleft == 0) {
            if (px <= 1.2f) xPosition = extendedxPosition;
            else if (x > 4.75f || (x > 1.0f && x < 4.5f)) xPosition = px - 0.5f;
            else if (x < 1.0f) xPosition = px + 0.5f;
        } else {
            if (px > 4.5f) xPosition = 4.7f;
            else if (px >= 4.45f) xPosition = extendedxPosition;
            else if (x > 4.5f) xPosition = 4.75f;
            else if (x > 1.0f && x < 4.5f) xPosition = px + 0.5f;
            else if (x < 1.0f) xPosition = px - 0.5f;
        }
        return;
    }
    // The wide road: riders keep 2.25 off the player between -3.75 and 7.75.
    const float off = rules_->placeOffset;
    // With the player at 3, a left rider on the road aims for 0.75 and a right one for 5.25. When
    // the player is too near the edge on the rider's side, a fixed lane is used instead. A rider
    // between -3.75 and -1.5 keeps its old target.
    const bool leftRider = isleft == 0;
    if (leftRider) {
        if (px <= -1.5f) {
            xPosition = rules_->kind == HarleyRules::Kind::Follow ? -5.0f : parkingLane();
            return;
        }
    } else if (px > 7.25f) {
        xPosition = 8.5f;
        return;
    }
    if (x > 7.75f || (x > -1.5f && x < 7.75f)) xPosition = leftRider ? px - off : px + off;
    else if (x < -3.75f) xPosition = leftRider ? px - 0.5f : px + 0.5f;
}

// Catches a rider that fell through the road or was thrown up. It is set straight onto its target
// x, without a slide. The limit rises to 7 where the Harley kind rides ramps, or a jump would be
// cut short.
void newLevelHarley::heightGuard(Vec3& p) {
    const float limit = (levelID == 5 && rules_->kind == HarleyRules::Kind::Harley) ? 7.0f : rules_->heightLimit;
    if (p.y < -0.1f || p.y >= limit) p = Vec3(xPosition, rules_->putBackHeight, p.z);
}

// Looks only at objects with a larger z than the rider, so one already passed can't be chosen.
// Distance is compared squared, in all three axes, which saves the root; found_ is reused between
// calls to avoid a new list each time. Returns null when nothing lies ahead.
GameObject* newLevelHarley::nearestTagged(const std::string& tag) const {
    std::vector<GameObject*>& found = found_;
    found.clear();
    engine().findAllWithTag(tag, found);
    const Vec3 me = transform().position();
    GameObject* best = nullptr;
    float bestD = 0.0f;
    for (GameObject* o : found) {
        const Vec3 q = o->transform().position();
        if (q.z <= me.z) continue;
        const Vec3 d = q - me;
        const float d2 = glm::dot(d, d);
        if (!best || d2 < bestD) {
            best = o;
            bestD = d2;
        }
    }
    return best;
}

GameObject* newLevelHarley::GetTarget() { return nearestTagged(obstacleTag_); }

GameObject* newLevelHarley::GetRamp() { return nearestTagged("rampStart"); }

// Raises the start by kRayHeight on top of the caller's offset, so the ray leaves at body height
// rather than at the wheels. A hit on something other than the player counts as a free side. The
// result stays in hit, which the registered property reads.
bool newLevelHarley::rayFindsPlayer(const Vec3& from, const Vec3& dir, float length) {
    const Vec3 origin = from + Vec3(0.0f, kRayHeight, 0.0f);
    if (!physics::raycast(engine(), origin, dir, length, hit, std::uint32_t(layerMask))) return false;
    return isPlayer(hit.gameObject);
}

// Works toward the ramp's x in steps of 0.15, each held by avoidCar until the slide is nearly
// done. Starting on target, the gap drops below 0.1 after four slides (0.15 to about 0.098), and
// the next step may follow. A player beside the rider blocks the shift. Within 0.1 of the ramp's
// x, no step starts.
void newLevelHarley::lineUpWithRamp(Vec3& p) {
    if (!FollowPlayer || itselfCrashed || playerAhead) return;
    GameObject* ramp = GetRamp();
    targetObj = ramp;
    if (!ramp) return;
    const Vec3 r = ramp->transform().position();
    dist = glm::length(r - p);
    if (dist <= 0.0f || dist > 30.0f) return;
    const float dx = p.x - r.x;
    if (dx >= 0.1f) {
        if (avoidCar) return;
        avoidCar = true;
        if (!rayFindsPlayer(p + Vec3(0.1f, 0.2f, 0.0f), Vec3(-1, 0, 0), 0.5f)) xPosition -= 0.15f;
    } else if (dx < -0.1f) {
        if (avoidCar) return;
        avoidCar = true;
        if (!rayFindsPlayer(p + Vec3(0.1f, 0.2f, 0.0f), Vec3(1, 0, 0), 0.5f)) xPosition += 0.15f;
    }
}

// Passes on the side the rider is already on, unless the player is there. For the Harley kind with
// an obstacle at 2.5 and the rider at 2.7, dx is 0.2 and the target becomes 3.0, or 2.0 with the
// player on the right. Dead centre counts as right. Obstacles further aside than swerveLine are
// ignored.
void newLevelHarley::avoidObstacles(Vec3& p) {
    GameObject* target = GetTarget();
    targetObj = target;
    if (!target) return;
    const Vec3 o = target->transform().position();
    dist = glm::length(o - p);
    if (dist <= 0.0f || dist > rules_->swerveWindow) return;
    const float dx = p.x - o.x;
    const float line = rules_->swerveLine;
    const Vec3 off = rules_->rayOffset;
    if (dx >= 0.0f && dx <= line) {
        if (avoidCar) return;
        // Latched before the side is chosen, because noRoom, reached through passLeft or
        // passRight, has to be able to clear it again.
        avoidCar = true;
        // The player on our right sends us round the left.
        if (rayFindsPlayer(p + off, Vec3(1, 0, 0), rules_->swerveRay)) passLeft(o.x, p);
        else passRight(o.x, p);
    } else if (dx < 0.0f && dx >= -line) {
        if (avoidCar) return;
        avoidCar = true;
        if (rayFindsPlayer(p + Vec3(-off.x, off.y, off.z), Vec3(-1, 0, 0), rules_->swerveRay)) passRight(o.x, p);
        else passLeft(o.x, p);
    }
}

void newLevelHarley::passRight(float ox, Vec3& p) {
    if (ox + rules_->passNear <= rules_->passRightMax) xPosition = ox + rules_->passNear;
    else if (ox + rules_->passFar <= rules_->passRightFar) xPosition = ox + rules_->passFar;
    else noRoom(p);
}

void newLevelHarley::passLeft(float ox, Vec3& p) {
    if (ox - rules_->passNear >= rules_->passLeftMin) xPosition = ox - rules_->passNear;
    else if (ox - rules_->passFar >= rules_->passLeftFar) xPosition = ox - rules_->passFar;
    else noRoom(p);
}

// Neither pass fits: drop back behind the obstacle and keep to the parking
// lane until the player is in line again; the swerve is over.
void newLevelHarley::noRoom(Vec3& p) {
    // p is update's working copy, so this step back takes effect at its commit.
    p.z -= kNoRoomBack;
    xPosition = parkingLane();
    avoidCar = false;
}

// Handles one state per call, in this order: player down but alive, normal riding, boost or
// stopped race, and rider down. p and pp are the positions at the time of the call; calls made in
// here can move the rider.
void newLevelHarley::speedRules(const Vec3& p, const Vec3& pp) {
    auto& race = engine().shared();
    const bool running = race.get<HandleArrowShared>().start;
    const bool boosting = race.get<HeavyBikeTurnsShared>().boostbool;
    WheelCollider* wheel = wheel_r.get();
    Rigidbody* rb = body_.get();

    if (crash && !death) {
        // resetOnce lets a single resetPosition be scheduled per crash although this runs every
        // frame. Normal following and setPos arm it again.
        if (resetOnce) {
            resetOnce = false;
            invoke("resetPosition", rules_->resetDelay);
        }
        return;
    }
    if (running && !death && !itselfCrashed && !boosting) {
        if (FollowPlayer) {
            resetOnce = true;
            if (wheel) wheel->brakeTorque = 0.0f;
            // Between 3 behind and level with the player neither call is made, and the torque
            // holds. With the player at z 100 the rider speeds up below 97 and matches speed above
            // 100.
            if (p.z < pp.z - 3.0f) speed_up();
            else if (p.z > pp.z) adopt_player_speed();
            // Read again because adopt_player_speed may just have moved the rider; p would be
            // stale.
            const Vec3 now = transform().position();
            if (now.z - pp.z > kFarAhead) {
                transform().setPosition(Vec3(now.x, now.y, pp.z + kPulledBackTo));
                if (wheel) wheel->motorTorque = 20.0f;
            }
        } else {
            // Formation: ride wherever we were put, at the player's pace.
            if (wheel) {
                wheel->brakeTorque = 0.0f;
                if (WheelCollider* theirs = wheel_r_player.get()) wheel->motorTorque = theirs->motorTorque;
            }
            if (rb)
                if (Rigidbody* pb = playerBody_.get()) rb->setVelocity(pb->velocity());
        }
        return;
    }
    if (!itselfCrashed) {
        // While the player boosts, the rider falls off step by step: torque 20 goes 18, 16, 14 and
        // then stays, being no longer above 15. own_vel_magnitude is the speed last recorded by
        // adopt_player_speed.
        if (boosting && wheel && wheel->motorTorque > 15.0f && own_vel_magnitude > 0.0f) {
            wheel->motorTorque -= 2.0f;
            own_vel_magnitude -= 0.5f;
            if (rb) rb->setVelocity(transform().forward() * own_vel_magnitude);
            xPosition = boostLane();
        }
        return;
    }
    if (wheel) wheel->motorTorque = 0.0f;
    // knockDown clears resetOnce, so a rider that will get up through setPos isn't also given a
    // resetPosition from here.
    if (resetOnce) {
        resetOnce = false;
        invoke("resetPosition", levelID == 6 && rules_->kind == HarleyRules::Kind::Harley ? 0.5f : rules_->resetDelay);
    }
}

void newLevelHarley::speed_up() {
    if (WheelCollider* w = wheel_r.get()) w->motorTorque += 2.0f;
}

// Brings a rider that is ahead back beside the player, in two phases. While faster than the player
// it sheds speed; from the first moment it isn't, flag holds it in the second phase, where it
// rides slower until the player draws level. It then settles the lateral target as well. Without
// both bodies and the bike it does nothing.
void newLevelHarley::adopt_player_speed() {
    GameObject* bike = playerBike();
    Rigidbody* rb = body_.get();
    Rigidbody* pb = playerBody_.get();
    WheelCollider* wheel = wheel_r.get();
    if (!bike || !rb || !pb) return;
    const float vp = pb->speed();
    float vo = rb->speed();
    player_vel_magnitude = vp;
    own_vel_magnitude = vo;
    const Vec3 dir = transform().forward();
    const Vec3 bp = bike->transform().position();
    Vec3 p = transform().position();

    if (vo <= vp || flag) {
        flag = true;
        // With the player at speed 40, the rider drifts back at 30 (factor 0.75) until less than
        // abreastWindow ahead. Then it is set level and given 40.4 on the narrow road or about
        // 39.97 on the wide one.
        if (p.z - bp.z < rules_->abreastWindow) {
            p.z = bp.z;
            transform().setPosition(p);
            rb->setVelocity(dir * vp * rules_->abreastFactor);
        } else {
            if (wheel)
                if (WheelCollider* theirs = wheel_r_player.get()) wheel->motorTorque = theirs->motorTorque;
            rb->setVelocity(dir * vp * player_patchup_speed);
        }
    } else if (wheel && wheel->motorTorque > 0.0f && vo > 0.0f) {
        // Braking goes through both torque and velocity; lowering the torque alone would leave the
        // body coasting.
        wheel->motorTorque -= 6.0f;
        vo -= 2.0f;
        own_vel_magnitude = vo;
        rb->setVelocity(dir * vo);
    }

    // Lateral.
    GameObject* lane = playerTransform.get() ? playerTransform.get() : bike;
    const Vec3 pp = lane->transform().position();
    // Taken afresh, since the code above may have changed z and commit would otherwise undo that.
    p = transform().position();
    const float d = bp.z - p.z;
    if (d < -3.0f || d >= 3.0f) {
        xPosition = extendedxPosition;
        interpolate(p, xPosition);
    } else if (!avoidCar) {
        sideSteps(p, pp);
        // update has usually slid x once this frame already, so beside the player the gap closes
        // by 19 percent per frame (1 - 0.9 * 0.9) instead of 10.
        interpolate(p, xPosition);
    }
    heightGuard(p);
    commit(p);
}

// Shifts the target, not the rider, and then ignores further steps until resetXonce runs after
// rearm seconds. Without that pause the shift would add up every frame, long before the slide
// caught up.
void newLevelHarley::step(float s, float rearm) {
    if (!xOnce) return;
    xOnce = false;
    xPosition += s;
    invoke("resetXonce", rearm);
}

// Keeps a sideways distance to the player by moving the target in small steps, larger ones for
// larger gaps. g is the player's x minus the rider's, so it is negative with the player on the
// left.
void newLevelHarley::sideSteps(Vec3& p, const Vec3& pp) {
    const float g = pp.x - p.x;
    if (rules_->kind != HarleyRules::Kind::Harley) {
        // The wide road: steps of 2, 1 and a quarter, the right edge at 8.8.
        if (p.x >= 8.8f && xOnce) {
            // Closing xOnce here also makes the step calls below do nothing, so the edge
            // correction stands.
            xPosition = pp.x - 2.0f;
            xOnce = false;
            invoke("resetXonce", 2.0f);
        }
        // A gap of -4.5 steps the target 2 to the left and one of 2.5 steps it a quarter to the
        // right. Below 2.2, and between 2.7 and 3, the target rests.
        const float a = std::abs(g), sgn = g < 0.0f ? -1.0f : 1.0f;
        if (a >= 4.0f) step(2.0f * sgn, 1.5f);
        else if (a >= 3.0f) step(1.0f * sgn, 1.0f);
        else if (a >= 2.2f && a <= 2.7f) step(0.25f * sgn, 1.0f);
        return;
    }
    if (playerLeftSide) {
        if (p.x >= 4.8f && xOnce) {
            xPosition = pp.x - 0.4f;
            xOnce = false;
            invoke("resetXonce", 1.5f);
        }
        // A gap of -0.8 steps 0.15 closer. Gaps from -0.49 to -0.3 are the resting distance.
        // Nearer than that the rider moves away by 0.1, provided the target stays within 4.75. The
        // right-hand branch mirrors this, with 0.95 as its limit.
        if (g <= -1.0f) step(-0.4f, 1.5f);
        else if (g > -1.0f && g <= -0.6f) step(-0.15f, 1.0f);
        else if (g > -0.6f && g <= -0.53f) step(-0.1f, 1.0f);
        else if (g > -0.54f && g < -0.49f) step(-0.05f, 1.0f);
        else if (g > -0.3f && g < -0.01f && xOnce && xPosition + 0.1f <= 4.75f) step(0.1f, 1.0f);
    } else if (playerRightSide) {
        if (p.x >= 4.5f && xOnce) {
            xPosition = pp.x - 0.4f;
            xOnce = false;
            invoke("resetXonce", 1.5f);
        }
        if (g >= 1.0f) step(0.4f, 1.5f);
        else if (g >= 0.6f) step(0.15f, 1.0f);
        else if (g >= 0.53f) step(0.1f, 1.0f);
        else if (g > 0.47f) step(0.05f, 1.0f);
        else if (g > 0.01f && g < 0.3f && xOnce) {
            if (xPosition - 0.1f >= 0.95f) step(-0.1f, 1.0f);
            else xPosition = extendedxPosition;
        }
    }
}

void newLevelHarley::fixedUpdate() {
    if (RiderController* rc = playerRider()) skipClick = rc->skipClicked;
    // A skip doesn't wait for the scheduled return: the pending one is cancelled, or it would park
    // the rider a second time later. This repeats on every fixed step while the flag is up.
    if (skipClick) {
        cancelInvoke("resetPosition");
        resetPosition();
    }
}

// Parking and returns.

namespace {

// Walks the whole subtree, so each mesh renderer below o gets the same texture.
void paint(GameObject* o, const std::string& texture) {
    if (!o) return;
    if (auto* r = o->getComponent<MeshRenderer>()) r->setTexture(texture);
    for (GameObject* c : o->children()) paint(c, texture);
}

} // namespace

void newLevelHarley::applyOutfit() {
    // Dresses first and advances afterwards, so the two indexes name the outfit for the next
    // return. They run 0 to 4 and wrap.
    dress();
    bikeCostume = (bikeCostume + 1) % 5;
    bikerCostume = (bikerCostume + 1) % 5;
}

void newLevelHarley::dress() {
    GameObject* m = model_.get();
    if (m) {
        const bool fat = oppoBikeID == 0;
        GameObject* bikePart = m->findChild(fat ? "bike_body" : "bike_crb");
        GameObject* riderPart = m->findChild(fat ? "biker_fat-01" : "biker-v3");
        // The size check lets the lists hold fewer than five textures: an index past the end
        // leaves the present look. The cast also turns a negative index into a huge one, which
        // fails the same check.
        if (bikePart && std::size_t(bikeCostume) < bike.size()) {
            GameObject* painted = bikePart->findChild("paint");
            paint(painted ? painted : bikePart, bike[std::size_t(bikeCostume)]);
        }
        if (riderPart && std::size_t(bikerCostume) < biker.size())
            if (auto* skin = riderPart->getComponent<riderSkin>()) skin->setTexture(biker[std::size_t(bikerCostume)]);
    }
}

// Parks the rider out of play, 100 behind, with motion cleared and the brake on, and changes its
// outfit. The brake is released by speedRules in normal riding. itselfCrashed isn't touched here.
void newLevelHarley::resetPosition() {
    GameObject* bike = playerBike();
    if (!bike) return;
    const float x = rules_->kind == HarleyRules::Kind::Follow ? -5.0f : parkingLane();
    transform().setPosition(Vec3(x, 0.2f, bike->transform().position().z - kParkedBehind));
    if (Rigidbody* rb = body_.get()) {
        rb->setVelocity(Vec3(0.0f));
        rb->setAngularVelocity(Vec3(0.0f));
    }
    if (WheelCollider* w = wheel_r.get()) {
        w->motorTorque = 0.0f;
        w->brakeTorque = kBrakeParked;
    }
    applyOutfit();
}

// Puts a fallen rider back in the race, a little further on so that it clears what it hit: with
// setPosForward 20 it goes from z 300 to 320. Under the Harley rules it does nothing while the
// player is crashed or dead, and itselfCrashed then stays set.
void newLevelHarley::setPos() {
    if (!rules_->setPosAlways && (crash || death)) return;
    itselfCrashed = false;
    resetOnce = true;
    if (GameObject* m = model_.get())
        if (auto* anim = m->getComponent<Animation>()) anim->play("race");
    Vec3 p = transform().position();
    transform().setPosition(Vec3(p.x, p.y, p.z + rules_->setPosForward));
    xPosition = extendedxPosition;
    // Adds to the present velocity rather than replacing it, so whatever motion the body kept is
    // carried along.
    if (Rigidbody* rb = body_.get()) rb->setVelocity(rb->velocity() + Vec3(0.0f, 0.0f, 50.0f));
    applyOutfit();
}

void newLevelHarley::resetXonce() { xOnce = true; }

void newLevelHarley::resetConstraints() {
    if (Rigidbody* rb = body_.get()) {
        // Ends the freedom given at rampStart. Position x is frozen for the physics because lanes
        // are driven through the transform; the identity rotation levels the pitch left over from
        // the jump.
        rb->setConstraints(FreezeRotation | FreezePositionX);
        rb->setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

// Contacts.

bool newLevelHarley::nearPlayer() const {
    GameObject* bike = playerBike();
    if (!FollowPlayer || !bike) return false;
    const float d = bike->transform().position().z - transform().position().z;
    return d >= -1.5f && d < 7.0f;
}

void newLevelHarley::playDeath() {
    if (GameObject* m = model_.get())
        if (auto* anim = m->getComponent<Animation>()) anim->play("death");
}

// Cancelling first leaves a single setPos pending, so a second contact during the fall restarts
// the wait instead of raising the rider early.
void newLevelHarley::knockDown() {
    playDeath();
    cancelInvoke("setPos");
    invoke("setPos", kDownLength);
    itselfCrashed = true;
    resetOnce = false;
    if (Rigidbody* rb = body_.get()) {
        rb->setVelocity(Vec3(0.0f));
        rb->setAngularVelocity(Vec3(0.0f));
    }
}

void newLevelHarley::nudge(float dz) {
    Vec3 p = transform().position();
    transform().setPosition(Vec3(p.x, p.y, p.z + dz));
}

// Decides by level, tag and contact kind what a hazard does. The numbered blocks are separate
// tests, not alternatives: a car contact runs the first at any level, even when idle is false, and
// may then run a later one too.
void newLevelHarley::hazardContact(GameObject* other, const std::string& tag, bool trigger) {
    const bool idle = engine().shared().get<EndlessmodeGraphicsShared>().idle();
    const int lvl = levelID;
    auto is = [&](std::initializer_list<const char*> tags) {
        for (const char* t : tags)
            if (tag == t) return true;
        return false;
    };
    if (trigger) {
        if ((lvl == 5 || lvl == 6) && idle && is({"newLevelHurdle", "car", "barrel"})) {
            if (nearPlayer()) knockDown();
            else nudge(kNudge);
        }
        return;
    }
    // 1.
    if (tag == "car") {
        playDeath();
        cancelInvoke("setPos");
        invoke("setPos", kDownLength);
        itselfCrashed = true;
    }
    if (!idle) return;
    // 2.
    if ((lvl == 5 || lvl == 6 || lvl == 8 || lvl == 9 || lvl == 10) &&
        is({"newLevelHurdle", "car", "chowkCar", "rocket", "barrel"})) {
        if (nearPlayer()) knockDown();
        else nudge(kNudge);
    }
    // 3.
    if ((lvl == 11 || lvl == 12) && is({"Mine", "smallMine"})) {
        if (nearPlayer()) {
            // The contact is with a part of the mine, so its parent holds both looks: child 0 is
            // the explosion, child 1 the whole mine. With no parent the swap is skipped, but the
            // sound and the fall still happen.
            if (GameObject* mine = other->parent()) {
                if (GameObject* blast = mine->child(0)) blast->setActive(true);
                if (GameObject* intact = mine->child(1)) intact->setActive(false);
            }
            if (!soundOff_)
                if (auto* a = gameObject()->getComponent<AudioSource>()) a->playOneShot(explosionSound);
            knockDown();
        } else {
            nudge(kNudge);
        }
    }
    // 4.
    if (lvl != 5 && lvl != 6 && is({"newLevelHurdle", "car", "barrel"})) {
        if (nearPlayer()) knockDown();
        else nudge(kNudge);
    }
}

void newLevelHarley::onCollisionEnter(const Collision& c) {
    GameObject* other = c.gameObject;
    if (!other) return;
    // The wide-road kinds react to cars alone. The body keeps its velocity here, unlike in
    // knockDown; speedRules cuts the torque once itselfCrashed is set.
    if (rules_->carOnly) {
        if (other->tag() == "car") {
            playDeath();
            itselfCrashed = true;
            cancelInvoke("setPos");
            invoke("setPos", 3.0f);
        }
        return;
    }
    hazardContact(other, other->tag(), false);
}

void newLevelHarley::onTriggerEnter(const Collision& c) {
    GameObject* other = c.gameObject;
    if (!other) return;
    if (other->tag() == "rampStart") {
        // Let the bike pitch over the ramp; the rest stays held.
        if (Rigidbody* rb = body_.get()) rb->setConstraints(FreezeRotationY | FreezeRotationZ | FreezePositionX);
        invoke("resetConstraints", 1.0f);
        return;
    }
    if (!rules_->carOnly) hazardContact(other, other->tag(), true);
}

namespace {

// Takes the concrete type as a parameter so that all four controllers expose the same base
// members. The op names match the strings given to invoke in the methods above; change both
// together.
template <class T>
void registerHarley(TypeBuilder<T, Component>& b) {
    using H = newLevelHarley;
    b.field("explosionSound", &H::explosionSound)
        .field("attackedThroughGun", &H::attackedThroughGun)
        .field("player", &H::player)
        .field("com", &H::com)
        .field("wheel_r", &H::wheel_r)
        .field("wheel_r_player", &H::wheel_r_player)
        .field("own_vel_magnitude", &H::own_vel_magnitude)
        .field("player_vel_magnitude", &H::player_vel_magnitude)
        .field("flag", &H::flag)
        .field("player_patchup_speed", &H::player_patchup_speed)
        .field("childPlayer", &H::childPlayer)
        .field("crash", &H::crash)
        .field("skipClick", &H::skipClick)
        .field("itselfCrashed", &H::itselfCrashed)
        .field("bike", &H::bike)
        .field("biker", &H::biker)
        .field("death", &H::death)
        .field("playerTransform", &H::playerTransform)
        .field("xPosition", &H::xPosition)
        .field("xOnce", &H::xOnce)
        .field("avoidCar", &H::avoidCar)
        .field("FollowPlayer", &H::FollowPlayer)
        .field("isCrashed", &H::isCrashed)
        .field("layerMask", &H::layerMask)
        .field("resetOnce", &H::resetOnce)
        .field("targetObj", &H::targetObj)
        .field("dist", &H::dist)
        .field("bikeCostume", &H::bikeCostume)
        .field("bikerCostume", &H::bikerCostume)
        .field("playerLeftSide", &H::playerLeftSide)
        .field("playerRightSide", &H::playerRightSide)
        .field("playerAhead", &H::playerAhead)
        .field("oppoBikeID", &H::oppoBikeID)
        .field("isleft", &H::isleft)
        .field("intendedxPosition", &H::intendedxPosition)
        .field("extendedxPosition", &H::extendedxPosition)
        .field("playerBikeID", &H::playerBikeID)
        .field("harleyPlayer", &H::harleyPlayer)
        .field("heavyPlayer", &H::heavyPlayer)
        .field("levelID", &H::levelID)
        .template property<Vec3>(
            "hit", [](const T& h) { return h.hit.point; }, [](T&, const Vec3&) {})
        .op("startFollow", &H::startFollow)
        .op("speed_up", &H::speed_up)
        .op("adopt_player_speed", &H::adopt_player_speed)
        .op("GetTarget", &H::GetTarget)
        .op("GetRamp", &H::GetRamp)
        .op("resetPosition", &H::resetPosition)
        .op("setPos", &H::setPos)
        .op("resetXonce", &H::resetXonce)
        .op("resetConstraints", &H::resetConstraints);
}

} // namespace

// Each type needs its own registration even though the fields are shared.
DL_COMPONENT(newLevelHarley) { registerHarley(b); }
DL_COMPONENT(level1Harley) { registerHarley(b); }
DL_COMPONENT(newlevelHeavy) { registerHarley(b); }
DL_COMPONENT(followPlayer) {
    registerHarley(b);
    // The extra field is the lane this kind enters on and returns to through parkingLane.
    b.field("originlaXPosition", &followPlayer::originlaXPosition);
}

} // namespace dl
