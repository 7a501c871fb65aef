#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "opponents/OpponentAttack.h"
#include "opponents/newLevelCrashed.h"
#include "opponents/newLevelHarley.h"
#include "player/heavyBikeTurns.h"
#include "world/boostercollision.h"
#include "world/coinManager.h"
#include "world/heliMissileScript.h"
#include "world/magnetScript.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "player/RiderController.h"
#include "player/startMove.h"
#include "weapons/weaponAI.h"
#include "world/MissileFire.h"
#include "world/jeepControl.h"

namespace dl {

namespace {

constexpr float kLeftEdge = 1.15f;
constexpr float kRightEdge = 4.5f;
constexpr float kBikeHalfWidth = 0.22f;
constexpr float kMargin = 0.12f;
constexpr float kDefaultHalfWidth = 0.35f;
constexpr float kLookBehind = -1.5f;
constexpr float kDeadband = 0.04f;
constexpr int kRescanFrames = 30;
constexpr int kStrikeCooldown = 75;
constexpr int kWeaponCooldown = 40;
constexpr int kShieldCooldown = 120;
constexpr float kShieldWarning = 0.25f; // seconds ahead a hit counts as coming
constexpr float kShotRange = 38.0f;   // inside the pistol's 40
constexpr float kAimFrom = 12.0f;     // nearer than this the bike is busy getting out of the way
constexpr float kShotDelay = 0.85f;   // press to shot: the launcher's 0.83 s, the pistol's 0.5
constexpr float kTargetSpeed = 5.0f;  // the hunted cars' own speed
constexpr int kGuardCooldown = 61;
// The hunt's missile: launched this far ahead of a car at least, it flies
// 30 beyond the bike's speed for two seconds; it must cross the car's body.
constexpr float kMissileFrom = 8.0f;
constexpr float kMissileReach = 45.0f;
constexpr float kJeepMissileRange = 55.0f; // inside the launcher's 60
constexpr float kJeepBlocksFrom = 10.0f;
constexpr float kSteadySpeed = 15.0f;
constexpr float kCrossSlack = 1.0f; // metres beyond the crossing a hazard still counts as on the way
constexpr float kRampHalfWidth = 0.6f;
constexpr float kMissileLine = 0.4f;
constexpr float kHoldClear = 7.0f;  // what is nearer on the line than this is steered around
constexpr float kMissileFlight = 0.9f; // seconds, long enough to reach a car launched at up to 45 ahead
// The player's strike windows: a punch lands on a rider at least this far to
// the left, a kick on one at most this far to the right.
constexpr float kPunchFrom = -0.37f;
constexpr float kKickTo = 0.48f;
// Nearer than this the strike's ray starts inside the rival and finds nothing.
constexpr float kKickFrom = 0.34f;
// Where the autopilot waits beside a rival that pins it, to strike.
constexpr float kPinGap = 0.45f;
constexpr float kKickAt = 0.42f;
constexpr float kPunchAt = 0.40f;
constexpr float kPunchTo = -0.44f; // and no further, where the fist falls short
// A rival starts a kick when its side ray finds the bike within this gap;
// the autopilot keeps further off while the rival may kick and closes in to
// strike while its kick cools down.
constexpr float kKickGap = 0.74f;
constexpr float kDodgeGap = 0.82f;
constexpr float kAlongside = 2.5f;

// Everything the bike must not touch, by the tags its contacts react to.
const char* const kHazardTags[] = {"hurdle", "hurdles", "newLevelHurdle", "barrel", "Mine", "smallMine",
                                   "car", "chowkCar", "Gangster", "gangsterAttack", "rocket"};
const char* const kRiderNames[] = {"opponentFatguy", "heavybike endless", "opponentTallguys"};
// Where the coin rows and pickups live in the race scene.
const char* const kCollectibleRoots[] = {"coins", "pickupAnchors", "magnet"};
constexpr float kAxeReach = 1.35f;

// Half the width of what the bike would hit, from the object's colliders.
float halfWidthOf(GameObject* o) {
    float best = 0.0f;
    Vec3 scale = glm::abs(o->transform().lossyScale());
    float sx = scale.x;
    // A box turned across the road (a crossroad car) is as wide as its turned extent.
    glm::mat3 turn = glm::mat3_cast(o->transform().rotation());
    for (const auto& c : o->components()) {
        const std::string& type = c->typeName();
        if (type == "BoxCollider") {
            Vec3 half = 0.5f * static_cast<const BoxCollider*>(c.get())->size * scale;
            float across = std::fabs(turn[0][0]) * half.x + std::fabs(turn[1][0]) * half.y + std::fabs(turn[2][0]) * half.z;
            best = std::max(best, across);
        }
        else if (type == "SphereCollider") best = std::max(best, static_cast<const SphereCollider*>(c.get())->radius * sx);
        else if (type == "CapsuleCollider") best = std::max(best, static_cast<const CapsuleCollider*>(c.get())->radius * sx);
    }
    return best > 0.0f ? best : kDefaultHalfWidth;
}

bool namesRider(const std::string& n) {
    for (const char* r : kRiderNames)
        if (n.find(r) != std::string::npos) return true;
    return false;
}

} // namespace

void Autopilot::scan(Engine& engine) {
    hazards_.clear();
    order_.clear();
    ramps_.clear();
    riders_.clear();
    rivals_.clear();
    std::vector<GameObject*>& found = scratch_;
    for (const char* tag : kHazardTags) {
        found.clear();
        engine.findAllWithTag(tag, found);
        // A gangster's axe swings out this far into the road as the bike comes.
        const float reach = std::string_view(tag) == "Gangster" ? kAxeReach : 0.0f;
        for (GameObject* o : found) hazards_.push_back({o, std::max(halfWidthOf(o), reach)});
    }
    // Level 16's road missiles are shown 30 ahead between two scans: know them while hidden.
    if (auto* roadMissiles = engine.findObjectOfType<MissileFire>(true))
        for (GameObject* m : {roadMissiles->missile1.get(), roadMissiles->missile2.get()})
            if (m && std::none_of(hazards_.begin(), hazards_.end(), [m](const Hazard& h) { return h.object.get() == m; }))
                hazards_.push_back({m, halfWidthOf(m)});
    collectibles_.clear();
    for (const char* root : kCollectibleRoots)
        if (GameObject* r = engine.find(root)) collectCollectibles(r, 0);
    // A ramp is known by the trigger in front of it, which sits on the ramp's line.
    found.clear();
    engine.findAllWithTag("rampStart", found);
    for (GameObject* o : found) ramps_.push_back(o);
    for (GameObject* root : engine.roots()) collectRiders(root, 0);
    targets_.clear();
    level_ = engine.prefs().getInt(key::levels);
    if (GameObject* p = engine.findWithTag("Player"))
        if (auto* w = p->root()->getComponent<weaponAI>()) lanes_ = {w->lane1, w->lane2, w->lane3};
    if (level_ == 7 || level_ == 8)
        if (auto* jeep = engine.findObjectOfType<jeepControl>(true); jeep && jeep->enemyCar)
            targets_.push_back(jeep->enemyCar);
    if (level_ == 13 || level_ == 14) {
        found.clear();
        engine.findAllWithTag("newLevelHurdle", found);
        for (GameObject* o : found)
            if (!destroyed(o)) targets_.push_back(o);
    }
}

void Autopilot::collectCollectibles(GameObject* o, int depth) {
    if (!o->activeInHierarchy()) return;
    for (const char* type : {"coinManager", "boostercollision", "magnetScript"})
        if (Component* c = o->getComponentByName(type)) {
            bool coin = std::string_view(type) == "coinManager";
            collectibles_.push_back({c, coin, false});
            collectibles_.back().wasAvailable = available(collectibles_.back());
            return;
        }
    if (depth < 3)
        for (GameObject* c : o->children()) collectCollectibles(c, depth + 1);
}

bool Autopilot::available(const Collectible& c) {
    Component* comp = c.component.get();
    if (!comp || !comp->isActiveAndEnabled()) return false;
    // Coins can be taken while animationOnce, pickups while once.
    if (c.coin) return static_cast<coinManager*>(comp)->animationOnce;
    if (comp->typeName() == "magnetScript") return static_cast<magnetScript*>(comp)->once;
    return static_cast<boostercollision*>(comp)->once;
}

void Autopilot::countPickups() {
    for (Collectible& c : collectibles_) {
        if (c.coin) continue;
        bool now = available(c);
        if (c.wasAvailable && !now && c.component) ++stats_.pickups;
        c.wasAvailable = now;
    }
}

void Autopilot::collectRiders(GameObject* o, int depth) {
    if (!o->activeInHierarchy()) return;
    if (namesRider(o->name())) {
        riders_.push_back(o);
        if (auto* pursuit = o->getComponent<newLevelHarley>()) {
            Rival r;
            r.pursuit = pursuit;
            r.hits = o->getComponentInChildren<newLevelCrashed>(true);
            r.attack = o->getComponentInChildren<OpponentAttack>(true);
            rivals_.push_back(r);
        }
        return;
    }
    if (depth < 2)
        for (GameObject* c : o->children()) collectRiders(c, depth + 1);
}

float Autopilot::chooseLane(Engine& engine, float bikeX, float bikeZ) {
    float speed = std::max(engine.shared().get<HeavyBikeTurnsShared>().speed_now, 10.0f);
    float lookAhead = std::clamp(speed * 1.6f, 25.0f, 90.0f);
    // The lateral rate the steering gives, per second.
    float lateral = std::max(0.0005f, engine.prefs().getFloat(key::tiltSpeed)) * speed * 60.0f;

    placeHazards();
    // The stretch from just behind the bike to the look-ahead; the slack of a
    // metre keeps the exact test below the one that decides.
    ahead_.clear();
    auto from = std::lower_bound(placed_.begin(), placed_.end(), bikeZ + kLookBehind - 1.0f,
                                 [](const Placed& h, float z) { return h.z < z; });
    for (auto it = from; it != placed_.end() && it->z <= bikeZ + lookAhead + 1.0f; ++it) {
        float dz = it->z - bikeZ;
        if (dz < kLookBehind || dz > lookAhead) continue;
        ahead_.push_back(*it);
    }

    // Coins and pickups ahead, once a frame, in their own order (scores add up the same).
    prizes_.clear();
    for (const Collectible& c : collectibles_) {
        if (!available(c)) continue;
        Vec3 p = c.component->transform().position();
        float dz = p.z - bikeZ;
        if (dz > 2.0f && dz < lookAhead) prizes_.push_back({dz, p.x, c.coin});
    }

    float bestX = bikeX;
    float bestScore = -1e9f;
    const bool jeepLevel = level_ == 7 || level_ == 8;
    const bool hunt = level_ == 13 || level_ == 14;
    const GameObject* jeep = jeepLevel && !targets_.empty() ? targets_.front().get() : nullptr;
    for (int i = 0; i <= 32; ++i) {
        float x = 1.2f + (4.45f - 1.2f) * float(i) / 32.0f;
        float firstBlock = lookAhead;
        // A lane is only worth it if the bike gets there before what blocks the way in between.
        float travel = std::fabs(x - bikeX);
        float reach = travel / lateral * speed; // metres ridden while moving across
        const float across0 = std::min(bikeX, x), across1 = std::max(bikeX, x);
        for (const Placed& h : ahead_) {
            float dz = h.z - bikeZ;
            // The jeep keeps its distance ahead: its lane is blocked only if the bike closes on it.
            if (jeep && hazards_[h.hazard].object.get() == jeep && dz > kJeepBlocksFrom) continue;
            const float clear = h.halfWidth + kBikeHalfWidth + kMargin;
            // In the lane, or across the way to it where the bike meets it before it is over.
            const bool inLane = std::fabs(h.x - x) < clear;
            const bool onTheWay = h.x + clear > across0 && h.x - clear < across1 && dz < reach + kCrossSlack;
            if (inLane || onTheWay) firstBlock = std::min(firstBlock, std::max(dz, 0.0f));
        }
        float score = firstBlock - 0.6f * reach - 2.0f * travel;
        // In the hunts and against the jeep, line up with the target while it is still far.
        for (const Ref<GameObject>& t : targets_) {
            GameObject* o = t.get();
            if (!o || !o->activeInHierarchy()) continue;
            Vec3 p = o->transform().position();
            float dz = p.z - bikeZ;
            // The jeep shadows the bike 20 ahead; a car is lined up while still far.
            const float from = jeepLevel ? 5.0f : kAimFrom;
            // The hunt's missile keeps the bike's line: line up across the car's body.
            const bool inLine = hunt ? std::fabs(p.x - x) < 0.25f : sameLane(p.x, x);
            if (dz > from && dz < kShotRange + 50.0f && inLine && firstBlock > std::min(dz, kAimFrom))
                score += 40.0f;
        }
        // Worth a detour: coins and pickups in this lane before anything blocks it.
        for (const Prize& c : prizes_)
            if (c.dz < firstBlock - 3.0f && std::fabs(c.x - x) < 0.3f) score += c.coin ? 1.5f : 4.0f;
        // In the hunts a flight is time the bike cannot line up or fire: no detour for a ramp.
        // On level 16 the road missiles show up 30 ahead, nearer than a flight carries the
        // bike with no steering: keep off the ramps.
        for (const Ref<GameObject>& r : ramps_) {
            if (hunt) break;
            GameObject* o = r.get();
            if (!o || !o->activeInHierarchy()) continue;
            Vec3 p = o->transform().position();
            float dz = p.z - bikeZ;
            if (level_ == 16 && dz > 0.0f && dz < 45.0f && std::fabs(p.x - x) < kRampHalfWidth + kBikeHalfWidth) score -= 30.0f;
            else if (dz > 2.0f && dz < 45.0f && dz < firstBlock && std::fabs(p.x - x) < 0.12f) score += 6.0f;
        }
        if (score > bestScore) {
            bestScore = score;
            bestX = x;
        }
    }
    return bestX;
}

void Autopilot::placeHazards() {
    const bool fresh = order_.size() != hazards_.size();
    if (fresh) {
        order_.resize(hazards_.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = std::uint32_t(i);
    }
    placed_.clear();
    idle_.clear();
    for (std::uint32_t i : order_) {
        const Hazard& h = hazards_[i];
        GameObject* o = h.object.get();
        if (!o || !o->activeInHierarchy()) {
            idle_.push_back(i);
            continue;
        }
        Vec3 p = o->transform().position();
        placed_.push_back({p.z, p.x, h.halfWidth, i});
    }
    // Taken in last frame's order, hazards are nearly sorted already: an
    // insertion sort costs a pass.
    if (fresh)
        std::sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) { return a.z < b.z; });
    for (std::size_t i = 1; i < placed_.size(); ++i)
        for (std::size_t j = i; j > 0 && placed_[j].z < placed_[j - 1].z; --j) std::swap(placed_[j], placed_[j - 1]);
    order_.clear();
    for (const Placed& p : placed_) order_.push_back(p.hazard);
    order_.insert(order_.end(), idle_.begin(), idle_.end());
}

void Autopilot::steerTo(Engine& engine, float bikeX, float targetX) {
    Input& in = engine.input();
    bool right = targetX > bikeX + kDeadband && bikeX < kRightEdge;
    bool left = targetX < bikeX - kDeadband && bikeX > kLeftEdge;
    in.setHoldButton("RightButton", right, HoldSource::Direct);
    in.setHoldButton("LeftButton", left, HoldSource::Direct);
    if (right || left) ++stats_.steerFrames;
}

void Autopilot::touch(Engine& engine, Vec2 bottomLeft) {
    touchAt_ = bottomLeft;
    touchFrames_ = 3;
    touching_ = true;
    Touch t;
    t.id = kTouchId;
    t.phase = TouchPhase::Began;
    t.position = bottomLeft;
    engine.input().addTouch(t);
}

void Autopilot::runTouch(Engine& engine) {
    if (!touching_) return;
    Input& in = engine.input();
    in.clearTouches();
    Touch t;
    t.id = kTouchId;
    t.position = touchAt_;
    if (--touchFrames_ > 0) {
        t.phase = TouchPhase::Stationary;
        in.addTouch(t);
    } else if (touchFrames_ == 0) {
        t.phase = TouchPhase::Ended;
        in.addTouch(t);
    } else {
        touching_ = false;
    }
}

void Autopilot::strike(Engine& engine, GameObject* bike) {
    if (strikeCooldown_ > 0) {
        --strikeCooldown_;
        return;
    }
    if (touching_) return;
    Vec3 b = bike->transform().position();
    for (const Ref<GameObject>& r : riders_) {
        GameObject* o = r.get();
        if (!o || !o->activeInHierarchy()) continue;
        auto* pursuit = o->getComponent<newLevelHarley>();
        if (pursuit && pursuit->itselfCrashed) continue;
        Vec3 p = o->transform().position();
        float dz = b.z - p.z;
        float dx = p.x - b.x;
        if (dz <= -1.0f || dz >= 2.0f || std::fabs(dx) > 0.9f) continue;
        // A blow that lands while the player strikes is spent: strike at a rival
        // about to kick even where the strike itself cannot land.
        auto* attack = o->getComponentInChildren<OpponentAttack>(true);
        const bool guard = attack && !attack->crashed && std::fabs(dx) < kKickGap &&
                           (attack->attackOnce || attack->isAttacking);
        if (!guard) {
            // A rival that is staggering takes no blow; save the strike.
            if (auto* hits = o->getComponentInChildren<newLevelCrashed>(true); hits && !hits->countonce) continue;
            if (dx < 0.0f ? (dx > kPunchFrom || dx < kPunchTo) : (dx > kKickTo || dx < kKickFrom)) continue;
        }
        float w = float(engine.screenWidth());
        float corner = 0.06f * w;
        // Punch to the left (bottom-left corner), kick to the right (bottom-right).
        touch(engine, dx < 0.0f ? Vec2(corner, corner) : Vec2(w - corner, corner));
        // Guarding chains strikes back to back (a strike lasts a second).
        strikeCooldown_ = guard ? kGuardCooldown : kStrikeCooldown;
        ++stats_.strikes;
        return;
    }
}

bool Autopilot::riding(const Rival& r) {
    const newLevelHarley* pursuit = r.pursuit.get();
    const OpponentAttack* attack = r.attack.get();
    return pursuit && attack && !attack->crashed && !pursuit->itselfCrashed;
}

bool Autopilot::dodge(GameObject* bike, float targetX, float& out) {
    const Vec3 b = bike->transform().position();
    for (const Rival& r : rivals_) {
        if (!riding(r)) continue;
        newLevelHarley* pursuit = r.pursuit.get();
        OpponentAttack* attack = r.attack.get();
        const Vec3 p = pursuit->transform().position();
        const float gap = p.x - b.x;
        if (std::fabs(b.z - p.z) > kAlongside || std::fabs(gap) > kDodgeGap + 0.1f) continue;
        // Only where the hazards leave the choice: a lane well away from here wins.
        if (std::fabs(targetX - b.x) > 0.6f) continue;
        float x;
        if (attack->attackOnce && !attack->isAttacking) {
            if (std::fabs(gap) >= kKickGap) continue;
            x = gap > 0.0f ? p.x - kDodgeGap : p.x + kDodgeGap; // out of reach of the kick to come
        } else {
            continue;
        }
        if (x < kLeftEdge || x > kRightEdge || threatened(x, b.z, pursuit) || blocked(x, b.z)) continue;
        out = x;
        return true;
    }
    return false;
}

// A rival alongside, nearer than the steering lets the bike pass it, stops
// the bike from crossing to its side, and its own side steps leave it there,
// too near for the bike's strike to land. Back off to striking distance
// instead: the strike clears it out of the way.
void Autopilot::unpin(const Vec3& b, float& targetX) const {
    int near = 0;
    for (const Rival& r : rivals_) {
        if (!riding(r)) continue;
        const Vec3 p = r.pursuit->transform().position();
        if (std::fabs(b.z - p.z) <= kAlongside && std::fabs(p.x - b.x) < kPinGap + 0.1f) ++near;
    }
    for (const Rival& r : rivals_) {
        if (!riding(r)) continue;
        newLevelHarley* pursuit = r.pursuit.get();
        const Vec3 p = pursuit->transform().position();
        if (std::fabs(b.z - p.z) > kAlongside) continue;
        const float gap = p.x - b.x;
        // Pinned: the way lies across the rival, or a second rival boxes the bike in.
        const bool across = gap > 0.0f ? targetX > b.x + kDeadband : targetX < b.x - kDeadband;
        if (std::fabs(gap) >= kPinGap || (!across && near < 2)) continue;
        const float x = gap > 0.0f ? p.x - kKickAt : p.x + kPunchAt;
        if (x < kLeftEdge || x > kRightEdge || blockedWithin(x, b.z, kHoldClear)) continue;
        if (near < 2 && threatened(x, b.z, pursuit)) continue;
        targetX = x;
        return;
    }
}

bool Autopilot::blockedWithin(float x, float z, float ahead) const {
    for (const Hazard& h : hazards_) {
        GameObject* o = h.object.get();
        if (!o || !o->activeInHierarchy()) continue;
        const Vec3 p = o->transform().position();
        const float dz = p.z - z;
        if (dz > kLookBehind && dz < ahead && std::fabs(p.x - x) < h.halfWidth + kBikeHalfWidth + kMargin) return true;
    }
    return false;
}

// Whether a hazard lies across x within the next stretch of road.
bool Autopilot::blocked(float x, float z) const {
    for (const Hazard& h : hazards_) {
        GameObject* o = h.object.get();
        if (!o || !o->activeInHierarchy()) continue;
        const Vec3 p = o->transform().position();
        const float dz = p.z - z;
        if (dz > kLookBehind && dz < 40.0f && std::fabs(p.x - x) < h.halfWidth + kBikeHalfWidth + kMargin) return true;
    }
    return false;
}

// Whether a rival other than `except` could kick a bike at x.
bool Autopilot::threatened(float x, float z, const newLevelHarley* except) const {
    for (const Rival& r : rivals_) {
        if (!riding(r) || r.pursuit.get() == except) continue;
        const Vec3 p = r.pursuit->transform().position();
        if (std::fabs(z - p.z) <= kAlongside && std::fabs(p.x - x) < kKickGap) return true;
    }
    return false;
}

void Autopilot::revival(Engine& engine) {
    releaseSteering(engine);
    if (touching_ || --tapFrames_ > 0) return;
    tapFrames_ = 20;
    const char* path = engine.prefs().getInt(key::helmets) > 0 ? "revivalOffer/useHelmet" : "revivalOffer/decline";
    GameObject* button = engine.findPath(path);
    Rect r;
    if (!button || !engine.ui().rectOf(button, r)) return;
    Vec2 centre(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    touch(engine, Vec2(centre.x, float(engine.screenHeight()) - centre.y));
    if (engine.prefs().getInt(key::helmets) > 0) ++stats_.helmetsUsed;
}

void Autopilot::releaseSteering(Engine& engine) {
    engine.input().setHoldButton("RightButton", false, HoldSource::Direct);
    engine.input().setHoldButton("LeftButton", false, HoldSource::Direct);
}

// A helicopter missile that has burst (or the scene's rocket that is not one).
static bool spent(GameObject* rocket) {
    auto* m = rocket->getComponent<heliMissileScript>();
    return m && m->bombHit;
}

// A rocket lying on the road (level 16's) is steered around like any hurdle,
// not met with a shield.
static bool lying(GameObject* rocket) {
    return !rocket->getComponent<heliMissileScript>() && !rocket->getComponentByName("RocketDestroy");
}

void Autopilot::frame(Engine& engine) {
    runTouch(engine);
    if (engine.scenes().loadCount() != scannedLoad_ || --scanFrames_ <= 0) {
        // A new scene's launcher has no missile on its way.
        if (engine.scenes().loadCount() != scannedLoad_) {
            pressedAt_ = -1.0;
            aimed_.reset();
        }
        scannedLoad_ = engine.scenes().loadCount();
        scanFrames_ = kRescanFrames;
        scan(engine);
    }
    GameObject* tagged = engine.findWithTag("Player");
    if (!tagged) return releaseSteering(engine);
    GameObject* bike = tagged->root();
    auto* motion = static_cast<heavyBikeTurns*>(bike->getComponentByName("heavyBikeTurns"));
    if (motion) {
        if (motion->flyoverStart && !flying_) ++stats_.rampFlights;
        flying_ = motion->flyoverStart;
    }
    countPickups();
    SharedState& shared = engine.shared();
    const std::string& mode = shared.get<EndlessmodeGraphicsShared>().gameMode;
    if (mode == game_mode::Revival) return revival(engine);
    if (mode != game_mode::Idle || !shared.get<TiltControlShared>().startTiltAfterCam) return releaseSteering(engine);

    Vec3 b = bike->transform().position();
    float target = chooseLane(engine, b.x, b.z);
    float away = target;
    const bool dodging = dodge(bike, target, away);
    if (!dodging) unpin(b, target);
    const bool stepsOut = dodging && std::fabs(away - b.x) > std::fabs(target - b.x) && !dodging_;
    if (stepsOut) ++stats_.dodges;
    dodging_ = dodging;
    // The missile leaves on the bike's line at the launch, most of a second after the press,
    // and rides on the bike, following it across, until it strikes: keep it on the car's
    // line, which drifts while the car changes lanes, unless something is about to be hit there.
    float lineX = b.x;
    const bool holdLine = aiming(engine, bike, lineX) && !dodging && !blockedWithin(lineX, b.z, kHoldClear);
    steerTo(engine, b.x, holdLine ? lineX : dodging ? away : target);
    strike(engine, bike);
    weapons(engine, bike, motion);
    shieldAgainstMissiles(engine, b);
}

float Autopilot::sincePress(Engine& engine) const {
    return pressedAt_ < 0.0 ? 1e9f : float(engine.time().time - pressedAt_);
}

float Autopilot::launchDelay(const weaponAI* w) {
    return w && w->missileAnimLength > 0.0f ? w->missileAnimLength : kShotDelay;
}

bool Autopilot::aiming(Engine& engine, GameObject* bike, float& lineX) const {
    if (level_ != 13 && level_ != 14) return false;
    auto* w = bike->getComponent<weaponAI>();
    if (!w) return false;
    const float since = sincePress(engine);
    const float launch = launchDelay(w);
    GameObject* m = w->rocket.get();
    const bool flying = since >= launch && since <= launch + kMissileFlight && m && m->activeSelf();
    if (since >= launch && !flying) return false;
    const float bikeX = bike->transform().position().x;
    lineX = bikeX;
    GameObject* car = aimed_.get();
    if (!car || !car->activeInHierarchy() || destroyed(car)) return true;
    // The missile sits a little off the bike's centre line once it flies.
    const float offset = flying ? m->transform().position().x - bikeX : 0.0f;
    lineX = std::clamp(car->transform().position().x - offset, kLeftEdge, kRightEdge);
    return true;
}

bool Autopilot::destroyed(GameObject* car) {
    GameObject* holder = car->parent() ? car->parent()->parent() : nullptr;
    auto* move = holder ? holder->getComponent<startMove>() : nullptr;
    return move && move->missileHit;
}

bool Autopilot::sameLane(float a, float b) const {
    return weaponAI::sameLane(a, b, lanes_[0], lanes_[1], lanes_[2]);
}

bool Autopilot::tapButton(Engine& engine, const char* path) {
    if (touching_) return false;
    GameObject* button = engine.findPath(path);
    Rect r;
    if (!button || !button->activeInHierarchy() || !engine.ui().rectOf(button, r)) return false;
    Vec2 centre(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    touch(engine, Vec2(centre.x, float(engine.screenHeight()) - centre.y));
    return true;
}

GameObject* Autopilot::shotTarget(Engine& engine, const Vec3& b, float range) {
    for (const Ref<GameObject>& t : targets_) {
        GameObject* o = t.get();
        if (!o || !o->activeInHierarchy()) continue;
        if (destroyed(o)) continue;
        Vec3 p = o->transform().position();
        float dz = p.z - b.z;
        // Where the target will be when the shot leaves, half a second or so after the press.
        float closing = std::max(0.0f, engine.shared().get<HeavyBikeTurnsShared>().speed_now - kTargetSpeed);
        if (level_ == 7 || level_ == 8) closing = 0.0f; // the jeep keeps its distance
        float atShot = dz - closing * kShotDelay;
        if (atShot > 2.0f && atShot < range && sameLane(p.x, b.x)) return o;
    }
    return nullptr;
}

// A hunted car the missile, launched from here about now, flies into: the
// missile keeps the bike's line, so the car must sit across it.
GameObject* Autopilot::missileTarget(Engine& engine, const Vec3& b) {
    const float speed = engine.shared().get<HeavyBikeTurnsShared>().speed_now;
    const float closing = std::max(0.0f, speed - kTargetSpeed);
    for (const Ref<GameObject>& t : targets_) {
        GameObject* o = t.get();
        if (!o || !o->activeInHierarchy()) continue;
        if (destroyed(o)) continue;
        const Vec3 p = o->transform().position();
        const float atLaunch = p.z - b.z - closing * kShotDelay;
        if (atLaunch > kMissileFrom && atLaunch < kMissileReach && std::fabs(p.x - b.x) < kMissileLine) return o;
    }
    return nullptr;
}

void Autopilot::weapons(Engine& engine, GameObject* bike, const heavyBikeTurns* motion) {
    if (weaponCooldown_ > 0) --weaponCooldown_;
    if (shieldCooldown_ > 0) --shieldCooldown_;
    SharedState& shared = engine.shared();
    if (shared.get<WeaponAIShared>().anyBundleOpened()) {
        tapButton(engine, "purchasePanels/ammoPanel/close");
        return;
    }
    const Vec3 b = bike->transform().position();
    // A rider on the ground fires nothing that could hit: keep the stock.
    const RiderController* rider = motion ? motion->rider() : nullptr;
    if (playerRider(shared).isdead || (rider && rider->crash)) return;

    // The shield, when something is about to land and one is in stock.
    auto& bikeState = shared.get<HeavyBikeTurnsShared>();
    if (shieldCooldown_ == 0 && !bikeState.shieldOn && engine.prefs().getInt(key::shields) > 0) {
        bool coming = false;
        scratch_.clear();
        engine.findAllWithTag("rocket", scratch_);
        for (GameObject* o : scratch_) {
            if (spent(o) || lying(o)) continue;
            Vec3 p = o->transform().position();
            if (p.z - b.z > 0.0f && p.z - b.z < 30.0f && std::fabs(p.x - b.x) < 1.3f) coming = true;
        }
        // Something the steering can no longer get the bike around.
        const float speed = std::max(shared.get<HeavyBikeTurnsShared>().speed_now, 10.0f);
        for (const Hazard& h : hazards_)
            if (GameObject* o = h.object.get(); o && o->activeInHierarchy()) {
                Vec3 p = o->transform().position();
                float dz = p.z - b.z;
                if (dz > 0.0f && dz < speed * kShieldWarning && std::fabs(p.x - b.x) < h.halfWidth + kBikeHalfWidth)
                    coming = true;
            }
        for (const Ref<GameObject>& r : riders_)
            if (GameObject* o = r.get(); o && o->activeInHierarchy()) {
                Vec3 p = o->transform().position();
                if (std::fabs(p.z - b.z) < 1.0f && std::fabs(p.x - b.x) < 1.2f) coming = true;
            }
        if (coming && tapButton(engine, "weaponHud/shieldButton")) {
            shieldCooldown_ = kShieldCooldown;
            ++stats_.shields;
            return;
        }
    }
    if (weaponCooldown_ > 0) return;

    // The hunts: a missile (the L key) clears a car in one shot where the pistol takes three.
    // Against the jeep a missile takes three of its health where a bullet takes one.
    const bool jeepLevel = level_ == 7 || level_ == 8;
    if (level_ == 13 || level_ == 14 || jeepLevel) {
        Input& in = engine.input();
        if (missileKeyFrames_ > 0) {
            if (--missileKeyFrames_ == 0) in.setKey(Key::L, false);
            return;
        }
        auto* w = bike->getComponent<weaponAI>();
        const bool stocked = engine.prefs().getInt(key::missile) > 0;
        GameObject* aim = jeepLevel ? shotTarget(engine, b, kJeepMissileRange) : missileTarget(engine, b);
        // A press restarts the sequence: once the missile has left, the next may
        // be pressed before the launcher is put away, but the bike carries one
        // missile, so not while the last one may still hit.
        GameObject* inFlight = w ? w->rocket.get() : nullptr;
        // In game seconds: a flight's slow motion stretches the launch, and a press before
        // it would start the sequence again.
        const float since = sincePress(engine);
        const float launch = launchDelay(w);
        const bool launched = since > launch + 0.04f;
        // Against the jeep the damage lands at the launch itself.
        const bool ready = w && (!w->missileAttack || (jeepLevel && launched) ||
                                 (launched && (!inFlight || !inFlight->activeSelf() || since > launch + kMissileFlight)));
        // An empty launcher refills on the next press and fires nothing.
        if (!stocked && w && !w->missileAttack) {
            in.setKey(Key::L, true);
            missileKeyFrames_ = 2;
            weaponCooldown_ = kWeaponCooldown;
            return;
        }
        // A bike still finding its feet after a blow turns under the missile it carries.
        const bool steady = jeepLevel || shared.get<HeavyBikeTurnsShared>().speed_now >= kSteadySpeed;
        if (stocked && ready && aim && steady) {
            in.setKey(Key::L, true);
            missileKeyFrames_ = 2;
            pressedAt_ = engine.time().time;
            aimed_ = aim;
            weaponCooldown_ = kWeaponCooldown;
            ++stats_.shots;
            return;
        }
        // No swing either: a swing cancels a launch on its way.
        if (stocked) return;
    }

    // A shot at the level's target in our lane.
    if (shotTarget(engine, b, kShotRange) && tapButton(engine, "weaponHud/weaponButtons/fire")) {
        weaponCooldown_ = kWeaponCooldown;
        ++stats_.shots;
        return;
    }

    // A swing at a rival alongside, on its side, beyond the fists' reach.
    for (const Ref<GameObject>& r : riders_) {
        GameObject* o = r.get();
        if (!o || !o->activeInHierarchy()) continue;
        Vec3 p = o->transform().position();
        float dz = b.z - p.z;
        float dx = p.x - b.x;
        // A swing also keeps a rider's kicks off while it runs.
        if (dz <= -1.0f || dz >= 2.0f || std::fabs(dx) < 0.3f || std::fabs(dx) > 1.8f) continue;
        if (tapButton(engine, dx < 0.0f ? "weaponHud/weaponButtons/batLeft" : "weaponHud/weaponButtons/batRight")) {
            weaponCooldown_ = kWeaponCooldown;
            ++stats_.swings;
            return;
        }
    }
}

// A helicopter missile cannot be outridden once it homes in: raise the
// shield (the "shield" key) when one is close and the stock allows.
void Autopilot::shieldAgainstMissiles(Engine& engine, const Vec3& bikeAt) {
    Input& in = engine.input();
    if (shieldKeyFrames_ > 0) {
        if (--shieldKeyFrames_ == 0) in.setKey(Key::E, false);
        return;
    }
    if (engine.shared().get<HeavyBikeTurnsShared>().shieldOn || engine.prefs().getInt(key::shields) <= 0) return;
    scratch_.clear();
    engine.findAllWithTag("rocket", scratch_);
    for (GameObject* m : scratch_) {
        auto* script = m->getComponent<heliMissileScript>();
        if (!script || script->bombHit) continue;
        float dz = m->transform().position().z - bikeAt.z;
        if (dz > 0.0f && dz < 30.0f) {
            in.setKey(Key::E, true);
            shieldKeyFrames_ = 2;
            ++stats_.shields;
            return;
        }
    }
}

} // namespace dl
