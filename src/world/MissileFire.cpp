/*
 * Lays the same one or two missiles again and again ahead of a tracked object towards the end of
 * the race. start fills in the references left empty and switches the component off on other
 * levels. update copies the current rider's flags, stops unless the race is running and undecided,
 * then compares the tracked z with lastPos, the z at which the next laying is due.
 */
#include "world/MissileFire.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "player/heavyBikeTurnControls.h"
#include "player/turnLevelcontrols.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"
#include "world/WorldLinks.h"

namespace dl {

void MissileFire::start() {
    if (world::level(engine()) != 16) {
        setEnabled(false);
        return;
    }
    if (!car) car = RaceLinks::bike(engine());
    if (!levelClearTransform) levelClearTransform = engine().findWithTag("Finish");
    if (GameObject* b = RaceLinks::bike(engine())) {
        if (!heavyBike) heavyBike = b->getComponentInChildren<heavyBikeTurnControls>(true);
        if (!harleyBike) harleyBike = b->getComponentInChildren<turnLevelcontrols>(true);
    }
    // Which rider's flags to copy follows the bike the player rides.
    if (GameObject* rider = RaceLinks::shownRider(engine()))
        levelID = rider->name().find("Fat") != std::string::npos ? 3 : 2;
    minDistance = 100;
    z = car ? car->transform().position().z : 0.0f;
    // Nothing is laid until less than 2000 remains. A bike that is past lastPos by then gets its
    // first missile in the first frame of that stretch.
    lastPos = z + 100.0f;
}

void MissileFire::place(GameObject* m, float lo, float hi) {
    if (!m) return;
    // The position is built from the member z, so update has to refresh z before it calls this.
    m->transform().setPosition(Vec3(engine().random().range(lo, hi), kHeight, z + kAhead));
    m->setActive(true);
}

void MissileFire::update() {
    SharedState& s = engine().shared();
    if (levelID == 3) {
        RiderShared& r = s.get<TurnLevelcontrolsShared>();
        playerCrashed = harleyBike && harleyBike->crash;
        playerDead = s.get<HeavyBikeTurnsShared>().isdead;
        levelClear = r.levelClear;
        gameOver = r.timeover;
    } else if (levelID == 2) {
        RiderShared& r = s.get<HeavyBikeTurnControlsShared>();
        playerCrashed = heavyBike && heavyBike->crash;
        playerDead = s.get<HeavyBikeTurnsShared>().isdead;
        levelClear = r.levelClear;
        gameOver = r.timeover;
    }
    if (!s.get<HandleArrowShared>().start || !s.get<EndlessmodeGraphicsShared>().idle()) return;
    if (playerCrashed || playerDead || levelClear || gameOver) return;
    GameObject* tracked = car.get();
    if (!tracked) return;
    const float d = s.get<PlayerHealthBarShared>().Remainingdistance;
    if (d > 1000.0f && d < 2000.0f) {
        // The closer spacing still exceeds kAhead. Laid from z 500, a missile stands at 530 and is
        // next moved at 550, when it is already 20 behind.
        if (d <= 1200.0f) minDistance = 50;
        z = tracked->transform().position().z;
        if (z >= lastPos) {
            place(missile1.get(), 1.2f, 4.3f);
            lastPos = z + float(minDistance);
        }
    } else if (d <= 1000.0f) {
        z = tracked->transform().position().z;
        GameObject* finish = levelClearTransform.get();
        // With the finish 30 or less ahead, a new pair would land on or beyond it, so laying
        // stops.
        if (z >= lastPos && finish && finish->transform().position().z - z > kAhead) {
            place(missile2.get(), 1.2f, 2.7f);
            place(missile1.get(), 2.85f, 4.3f);
            lastPos = z + float(minDistance);
        }
    }
}

DL_COMPONENT(MissileFire) {
    using M = MissileFire;
    b.field("car", &M::car)
        .field("levelClearTransform", &M::levelClearTransform)
        .field("missile1", &M::missile1)
        .field("missile2", &M::missile2)
        .field("lastPos", &M::lastPos)
        .field("z", &M::z)
        .field("minDistance", &M::minDistance)
        .field("levelID", &M::levelID)
        .field("heavyBike", &M::heavyBike)
        .field("harleyBike", &M::harleyBike)
        .field("playerCrashed", &M::playerCrashed)
        .field("playerDead", &M::playerDead)
        .field("levelClear", &M::levelClear)
        .field("gameOver", &M::gameOver);
}

} // namespace dl
