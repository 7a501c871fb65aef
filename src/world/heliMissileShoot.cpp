/*
 * Turns the shared heliMove request into a missile, plus a bomb when a template is set. update
 * takes the request and queues Shoot, which checks the race and the rider again because either may
 * have changed during the 1 s delay. Shoot then clones the templates and gives each copy a timer.
 * revive drops whatever is pending, and Target places a marker independently of the shots.
 */
#include "world/heliMissileShoot.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "player/heavyBikeTurnControls.h"
#include "player/turnLevelcontrols.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"
#include "world/heliControls.h"

namespace dl {

void heliMissileShoot::start() {
    rider_.resolve(engine());
    levelID = rider_.bikeNo() == 0 ? 3 : 2;
    if (!bike) bike = rider_.bike();
    if (GameObject* b = bike.get()) {
        if (!heavyBike) heavyBike = b->getComponentInChildren<heavyBikeTurnControls>(true);
        if (!harleyBike) harleyBike = b->getComponentInChildren<turnLevelcontrols>(true);
    }
    // The templates stay hidden for good; Shoot and Target switch on only the copies they make.
    world::show(rocket1, false);
    world::show(target, false);
    world::show(bombRocket, false);
}

void heliMissileShoot::update() {
    SharedState& s = engine().shared();
    // Returning before the flag is read leaves a request standing, so it is served once both
    // conditions hold again.
    if (!s.get<HandleArrowShared>().start || !s.get<EndlessmodeGraphicsShared>().idle()) return;
    HeliControlsShared& h = s.get<HeliControlsShared>();
    if (h.heliMove) {
        // Cleared before the timer starts, so one request queues one shot instead of one per
        // frame.
        h.heliMove = false;
        invoke("Shoot", 1.0f);
    }
}

void heliMissileShoot::Shoot() {
    // The rider's state is copied ahead of the checks, so these fields are refreshed even when no
    // missile leaves.
    playerCrashed = rider_.crashed();
    playerDead = rider_.dead();
    levelClear = rider_.levelClear();
    gameOver = rider_.timeover();
    SharedState& s = engine().shared();
    if (!s.get<HandleArrowShared>().start || !s.get<EndlessmodeGraphicsShared>().idle()) return;
    if (playerCrashed || playerDead || levelClear || gameOver) return;
    GameObject* tmpl = rocket1.get();
    if (!tmpl) return;
    GameObject* m = engine().instantiate(tmpl, transform().position() + Vec3(0.0f, -0.5f, 0.0f), transform().rotation());
    m->setActive(true);
    // Hit or miss, the missile is removed after 6 s; at speed 40 that allows at most 240 units of
    // flight, at 80 at most 480.
    engine().destroy(m, kLifetime);
    if (GameObject* bomb = bombRocket.get()) {
        // Dropped from where the template rides; below the road it switches
        // itself off, and the timer removes it for good.
        GameObject* b = engine().instantiate(bomb, bomb->transform().position(), bomb->transform().rotation());
        b->setActive(true);
        engine().destroy(b, kLifetime);
    }
}

// A pending shot can be in two stages, a running timer or a request update has not taken yet; both
// are dropped before the revival is announced.
void heliMissileShoot::revive() {
    cancelInvoke("Shoot");
    HeliControlsShared& h = engine().shared().get<HeliControlsShared>();
    h.heliMove = false;
    h.revive = true;
}

// The marker lies 130 lower in z than the launcher, at a random x: a launcher at z 200 puts it at
// z 70. The fields keep the last position chosen.
void heliMissileShoot::Target() {
    targetPos_x = engine().random().range(1.2f, 4.5f);
    targetPos_y = 0.139f;
    targetPos_z = transform().position().z - 130.0f;
    if (GameObject* tmpl = target.get()) {
        GameObject* marker = engine().instantiate(tmpl, Vec3(targetPos_x, targetPos_y, targetPos_z), identityQuat());
        marker->setActive(true);
        engine().destroy(marker, 6.0f);
    }
}

DL_COMPONENT(heliMissileShoot) {
    using H = heliMissileShoot;
    b.field("rocket1", &H::rocket1)
        .field("target", &H::target)
        .field("bombRocket", &H::bombRocket)
        .field("targetPos_x", &H::targetPos_x)
        .field("targetPos_y", &H::targetPos_y)
        .field("targetPos_z", &H::targetPos_z)
        .field("levelID", &H::levelID)
        .field("bike", &H::bike)
        .field("heavyBike", &H::heavyBike)
        .field("harleyBike", &H::harleyBike)
        .field("playerCrashed", &H::playerCrashed)
        .field("playerDead", &H::playerDead)
        .field("levelClear", &H::levelClear)
        .field("gameOver", &H::gameOver)
        .op("Shoot", &H::Shoot)
        .op("revive", &H::revive)
        .op("Target", &H::Target);
}

} // namespace dl
