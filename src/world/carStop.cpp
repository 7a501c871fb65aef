/*
 * Turns a crossing car's meeting with named road zones into brake noise, smoke and a timed stop.
 * start() finds the rider, the controllers and the zones, which are siblings of the car under the
 * crossing. Each update() refreshes the crash and level flags, then watchZones() tests for
 * overlap; trigger contacts arrive separately, and both routes end in zoneEntered(). From there
 * squeal() handles sound and smoke and stop() holds the traffic, with setValue() and smokeOff()
 * undoing them later. The brake flag lives in FindTargetShared, so it is not private to one car.
 */
#include "world/carStop.h"

#include "engine/physics/Collider.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "player/RiderController.h"
#include "player/heavyBikeTurnControls.h"
#include "player/turnLevelcontrols.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"
#include "world/WorldLinks.h"
#include "world/findTarget.h"
#include "world/isMove.h"
#include "world/oppositeCar.h"

namespace dl {

void carStop::start() {
    if (!script)
        if (GameObject* p = gameObject()->parent()) script = p->getComponent<isMove>();
    if (!player) player = RaceLinks::shownRider(engine());
    GameObject* bike = RaceLinks::bike(engine());
    if (bike && !playerScript) playerScript = bike->getComponentInChildren<heavyBikeTurnControls>(true);
    if (bike && !playerScript1) playerScript1 = bike->getComponentInChildren<turnLevelcontrols>(true);
    // Here 1 stands for the "Fat" rider, the reverse of levelID in barrierFlew.
    if (GameObject* p = player.get()) levelID = p->name().find("Fat") != std::string::npos ? 1 : 0;
    world::show(smoke, false);
    zones_.clear();
    GameObject* car = gameObject()->parent();
    GameObject* crossing = car ? car->parent() : nullptr;
    if (crossing)
        for (GameObject* c : crossing->children()) {
            const std::string& n = c->name();
            // Zones are found by exact name and need a BoxCollider. They start as not entered, so
            // a car that already stands in one reports it at the first check.
            if ((n == "carSound" || n == "carStopper" || n == "oppositeCarSound" || n == "oppositeCarStopper") &&
                c->getComponent<BoxCollider>())
                zones_.push_back({c, false});
        }
}

namespace {
// Gives the world-aligned box around a turned collider by adding up each local axis's reach on
// every world axis. A box of size (2, 1, 4) at scale 1, turned 90 degrees about y, has halves (1,
// 0.5, 2) and extents (2, 0.5, 1). Mirrored scales are made positive so that lo stays below hi. A
// missing or disabled collider returns false and leaves lo and hi unset.
bool boxOf(GameObject* o, Vec3& lo, Vec3& hi) {
    auto* box = o ? o->getComponent<BoxCollider>() : nullptr;
    if (!box || !box->enabled()) return false;
    const Transform& t = o->transform();
    const glm::mat3 turn = glm::mat3_cast(t.rotation());
    const Vec3 half = 0.5f * box->size * glm::abs(t.lossyScale());
    Vec3 extent(0.0f);
    for (int axis = 0; axis < 3; ++axis)
        extent[axis] = std::fabs(turn[0][axis]) * half.x + std::fabs(turn[1][axis]) * half.y + std::fabs(turn[2][axis]) * half.z;
    const Vec3 centre = t.transformPoint(box->center);
    lo = centre - extent;
    hi = centre + extent;
    return true;
}
} // namespace

void carStop::watchZones() {
    // A parked car meets nothing new.
    const std::uint32_t pose = transform().parent() ? transform().parent()->poseVersion() : transform().poseVersion();
    // The parent's pose counts where there is one, since the car hangs below it. A zone switched
    // on beside a parked car is noticed when the car next moves.
    if (pose == watchedPose_) return;
    watchedPose_ = pose;
    Vec3 lo, hi;
    if (zones_.empty() || !boxOf(gameObject(), lo, hi)) return;
    for (Zone& z : zones_) {
        Vec3 zlo, zhi;
        GameObject* o = z.object.get();
        const bool inside = o && o->activeInHierarchy() && boxOf(o, zlo, zhi) && lo.x <= zhi.x && hi.x >= zlo.x &&
                            lo.y <= zhi.y && hi.y >= zlo.y && lo.z <= zhi.z && hi.z >= zlo.z;
        // Only the step from outside to inside is reported, not each frame spent in the zone.
        // Leaving clears the mark, so a later return reports again.
        if (inside && !z.inside) zoneEntered(o->name());
        z.inside = inside;
    }
}

void carStop::update() {
    RiderController* r = levelID == 1 ? static_cast<RiderController*>(playerScript1.get())
                                      : static_cast<RiderController*>(playerScript.get());
    // Both flags are refreshed before watchZones(), because squeal() and stop() decide by them in
    // the same frame.
    playerCrashed = r && r->crash;
    levelClear = playerRider(engine().shared()).levelClear;
    watchZones();
}

GameObject* carStop::oncoming() const {
    isMove* m = script.get();
    return m ? m->oppositeCarToMove.get() : nullptr;
}

void carStop::onTriggerEnter(const Collision& other) {
    if (other.gameObject) zoneEntered(other.gameObject->name());
}

// The trigger and the overlap watch can report the same meeting, so the handlers must bear
// repeats: stopOnce covers both stoppers and playAudioOnce covers "carSound".
void carStop::zoneEntered(const std::string& n) {
    if (n == "carSound") {
        if (playAudioOnce) squeal(true);
    } else if (n == "carStopper") {
        stop(false);
    } else if (n == "oppositeCarSound") {
        squeal(false);
    } else if (n == "oppositeCarStopper") {
        stop(true);
    }
}

void carStop::squeal(bool guarded) {
    if (playerCrashed || levelClear || !shouldStop) return;
    if (GameObject* p = player.get()) world::playOn(p, brakeSound);
    // A pending smokeOff from an earlier puff would cut this one short, so it is dropped before
    // the timer starts again.
    cancelInvoke("smokeOff");
    world::show(smoke, true);
    invoke("smokeOff", kSmokeTime);
    isMove* m = script.get();
    if (m && m->engineSound()) m->engineSound()->pause();
    // Used up only by a squeal that really happened; one refused above, after a crash for
    // instance, leaves the guard set.
    if (guarded) playAudioOnce = false;
    // The second car gets its own copy of the smoke, placed 1 above the holder's first child. It
    // is made after the original is shown and is destroyed after kSmokeTime, so it needs no
    // smokeOff.
    if (twoCars) {
        GameObject* car = m ? m->gameObject() : nullptr;
        GameObject* first = car && car->childCount() > 0 ? car->child(0) : nullptr;
        if (GameObject* s = smoke.get(); s && first) {
            GameObject* copy = engine().instantiate(s, first);
            copy->transform().setLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
            copy->setActive(true);
            engine().destroy(copy, kSmokeTime);
        }
    }
}

void carStop::stop(bool oncomingCar) {
    if (!stopOnce) return;
    // Spent before the conditions are looked at, so a stopper met after a crash, or with the
    // player already past, uses up the stop too.
    stopOnce = false;
    FindTargetShared& ft = engine().shared().get<FindTargetShared>();
    isMove* m = script.get();
    if (playerCrashed || levelClear) {
        if (!oncomingCar) ft.carBrake = false;
    } else if (shouldStop) {
        GameObject* p = player.get();
        // Stopping makes sense only while the car is still in front of the player: a car at z 120
        // stops for a player at 100, but not for one at 130.
        const bool ahead = p && transform().position().z > p->transform().position().z;
        if (ahead) {
            if (oncomingCar) {
                if (GameObject* o = oncoming())
                    if (auto* c = o->getComponent<oppositeCar>()) c->translate = c->rotateTire = false;
            } else {
                ft.carBrake = true;
                if (m) {
                    if (m->engineSound()) m->engineSound()->pause();
                    m->rotateTire = false;
                }
            }
        }
    } else if (!oncomingCar) {
        ft.carBrake = false;
    }
    invoke("smokeOff", kSmokeTime);
    // Both timers start whichever branch ran, so carBrake is cleared 5 s after a stop for the
    // oncoming car as well.
    invoke("setValue", kBrakeTime);
}

void carStop::setValue() {
    engine().shared().get<FindTargetShared>().carBrake = false;
    isMove* m = script.get();
    // The engine sound resumes only if its source is still enabled; squeal() or stop() may have
    // paused it.
    if (m && m->engineSound() && m->engineSound()->enabled()) m->engineSound()->play();
}

void carStop::smokeOff() { world::show(smoke, false); }

// "setValue" and "smokeOff" are also passed to invoke() as strings, so the spellings must stay the
// same.
DL_COMPONENT(carStop) {
    b.field("script", &carStop::script)
        .field("brakeSound", &carStop::brakeSound)
        .field("player", &carStop::player)
        .field("playerScript", &carStop::playerScript)
        .field("playerScript1", &carStop::playerScript1)
        .field("levelID", &carStop::levelID)
        .field("levelClear", &carStop::levelClear)
        .field("playerCrashed", &carStop::playerCrashed)
        .field("shouldStop", &carStop::shouldStop)
        .field("playAudioOnce", &carStop::playAudioOnce)
        .field("stopOnce", &carStop::stopOnce)
        .field("smoke", &carStop::smoke)
        .field("twoCars", &carStop::twoCars)
        .op("setValue", &carStop::setValue)
        .op("smokeOff", &carStop::smokeOff);
}

} // namespace dl
