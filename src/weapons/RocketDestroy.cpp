/*
 * Aims a rocket once on creation, flies it straight and ends it in one of three ways: a dodge that
 * pays out, a touch on the player, or the timed removal booked in awake. The shared hit flag
 * freezes the flight of every rocket, while gone_ keeps a dodge and a hit from both counting.
 */
#include "weapons/RocketDestroy.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "profile/RaceSharedState.h"
#include "weapons/WeaponsShared.h"

namespace dl {

void RocketDestroy::awake() {
    Engine& e = engine();
    e.destroy(gameObject(), kLife);
    auto& s = e.shared().get<RocketDestroyShared>();
    s.bike = e.findWithTag("Player");
    if (GameObject* b = s.bike.get()) {
        Vec3 aim = b->transform().position();
        // The offset is drawn once, so the rocket doesn't follow later steering.
        aim.x += e.random().range(-1.2f, 1.2f);
        transform().lookAt(aim);
    }
}

void RocketDestroy::update() {
    if (gone_) return;
    Engine& e = engine();
    SharedState& shared = e.shared();
    auto& s = shared.get<RocketDestroyShared>();
    // With the bike at z 100, the dodge counts once the rocket is below 99.5.
    if (GameObject* b = s.bike.get(); b && transform().position().z < b->transform().position().z - kDodged) {
        shared.get<HeavyBikeTurnControlsShared>().score += kDodgePay;
        shared.get<TurnLevelcontrolsShared>().score += kDodgePay;
        shared.get<HeavyBikeTurnsShared>().score += kDodgePay;
        shared.get<HeavyBikeTurnsShared>().opponentCrashedCash += kDodgePay;
        gone_ = true;
        e.destroy(gameObject());
        return;
    }
    if (!s.hit) transform().translate(transform().forward() * (kSpeed * e.time().deltaTime), true);
}

void RocketDestroy::touched(const Collision& c) {
    if (gone_ || !c.gameObject || !c.gameObject->compareTag("Player")) return;
    engine().shared().get<RocketDestroyShared>().hit = true;
    gone_ = true;
    engine().destroy(gameObject());
}

DL_COMPONENT(RocketDestroy) {}

} // namespace dl
