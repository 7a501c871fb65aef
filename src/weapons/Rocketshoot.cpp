/*
 * Launches copies of a rocket template at the player on a timer that renews itself. Each run of
 * Shoot turns the launcher towards the bike, refreshes the race flags, may fire, and then books
 * the next run. The interval lives in RocketshootShared and only gets recomputed inside Shoot. A
 * crash, a death or a jeep revival replaces it with a fixed rest.
 */
#include "weapons/Rocketshoot.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "player/RiderController.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "weapons/WeaponsShared.h"

namespace dl {

// The limits are inclusive: 1500 gives 4 s and 700 gives 2 s, while 1501 returns the interval
// passed in. A shortened interval therefore stays short if the distance grows again.
float Rocketshoot::cadence(float remaining, float current) {
    if (remaining <= 700.0f) return 2.0f;
    if (remaining <= 1500.0f) return 4.0f;
    return current;
}

// The interval is shared state, so a value shortened earlier has to be put back here.
void Rocketshoot::awake() { engine().shared().get<RocketshootShared>().shootRange = RocketshootShared::kStartRange; }

void Rocketshoot::start() {
    if (!bike)
        if (GameObject* p = engine().findWithTag("Player")) bike = p->root();
    levelID = engine().shared().get<BikeSelectionShared>().cruiser() ? 3 : 2;
    invoke("Shoot", kFirstShot);
}

void Rocketshoot::Shoot() {
    Engine& e = engine();
    SharedState& s = e.shared();
    auto& r = s.get<RocketshootShared>();
    GameObject* b = bike.get();
    if (b) transform().lookAt(b->transform().position());
    // The rest replaces the next shot. After 10 s reviveOff clears the flag and books Shoot 1 s
    // later, so firing resumes 11 s after this point.
    if (r.jeepRevive) {
        cancelInvoke("Shoot");
        invoke("reviveOff", kReviveRest);
        return;
    }
    r.shootRange = cadence(s.get<PlayerHealthBarShared>().Remainingdistance, r.shootRange);
    RiderShared& rider = playerRider(s);
    Component* controller = (levelID == 3 ? harleyBike : heavyBike).get();
    auto* rc = dynamic_cast<RiderController*>(controller);
    // The cast gives null for an unset reference as well as for another component type, and both
    // end up here. Inactive children are skipped so that the hidden rider isn't read for the crash
    // flag.
    if (!rc && b) {
        // The shown rider's controller when none was placed.
        std::vector<RiderController*> found;
        for (GameObject* c : b->children())
            if (auto* x = c->getComponent<RiderController>(); x && c->activeInHierarchy()) found.push_back(x);
        if (!found.empty()) rc = found.front();
    }
    playerCrashed = rc && rc->crash;
    playerDead = rider.isdead;
    levelClear = rider.levelClear;
    gameOver = rider.timeover;
    const bool down = playerCrashed || playerDead;
    if (s.get<HandleArrowShared>().start && s.get<EndlessmodeGraphicsShared>().idle()) {
        // A jeep without a reflected "health" field, or no jeep at all, counts as alive.
        float health = 1.0f;
        if (GameObject* j = jeep.get())
            for (const auto& c : j->components())
                if (auto v = c->typeInfo() ? c->typeInfo()->field("health") : nullptr) {
                    health = float(v->get(c.get()).get<double>());
                    break;
                }
        if (!down && !levelClear && !gameOver && health > 0.0f) {
            if (b && e.prefs().getInt(key::SoundOff) == 0)
                if (auto* a = b->getComponent<AudioSource>()) a->playOneShot(missileFireSound);
            if (GameObject* tpl = rocket.get()) {
                GameObject* copy = e.instantiate(tpl, transform().position() + Vec3(0.0f, -0.5f, 0.0f),
                                                 transform().rotation());
                if (copy) {
                    copy->setActive(true);
                    ++rocketsFired;
                }
            }
        }
        // A cleared level or a wrecked jeep skips the launch but keeps the timer going.
        if (!down) invoke("Shoot", r.shootRange);
    }
    // Cancelling first leaves a single pending Shoot, 7 s away.
    if (down) {
        cancelInvoke("Shoot");
        invoke("Shoot", kCrashRest);
    }
}

void Rocketshoot::revive() {
    cancelInvoke("Shoot");
    engine().shared().get<RocketshootShared>().jeepRevive = true;
}

void Rocketshoot::reviveOff() {
    engine().shared().get<RocketshootShared>().jeepRevive = false;
    invoke("Shoot", 1.0f);
}

DL_COMPONENT(Rocketshoot) {
    b.field("jeep", &Rocketshoot::jeep)
        .field("heavyBike", &Rocketshoot::heavyBike)
        .field("harleyBike", &Rocketshoot::harleyBike)
        .field("bike", &Rocketshoot::bike)
        .field("rocket", &Rocketshoot::rocket)
        .field("levelID", &Rocketshoot::levelID)
        .field("playerCrashed", &Rocketshoot::playerCrashed)
        .field("playerDead", &Rocketshoot::playerDead)
        .field("levelClear", &Rocketshoot::levelClear)
        .field("gameOver", &Rocketshoot::gameOver)
        .field("missileFireSound", &Rocketshoot::missileFireSound)
        .field("rocketsFired", &Rocketshoot::rocketsFired)
        .op("Shoot", &Rocketshoot::Shoot)
        .op("revive", &Rocketshoot::revive)
        .op("reviveOff", &Rocketshoot::reviveOff);
}

} // namespace dl
