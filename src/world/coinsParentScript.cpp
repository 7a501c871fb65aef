/*
 * Recycles a row of coins by leapfrogging it over the player. update moves the row and raises
 * resetChild, which the coins poll, and resetOff lowers it a second later.
 */
#include "world/coinsParentScript.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "race/RaceLinks.h"

namespace dl {

void coinsParentScript::start() {
    if (!levelClearCheckPoint) levelClearCheckPoint = engine().findWithTag("Finish");
    player_ = RaceLinks::shownRider(engine());
    if (!player_) player_ = RaceLinks::bike(engine());
}

void coinsParentScript::update() {
    GameObject* p = player_.get();
    if (!p) return;
    Vec3 row = transform().position();
    // A row at z 100 moves once the player is beyond 120, and lands at 300.
    if (p->transform().position().z <= row.z + kPassedBy) return;
    resetChild = true;
    xValue = engine().random().range(lowerRange, upperRange);
    transform().setPosition(Vec3(xValue, row.y, row.z + kJump));
    invoke("resetOff", 1.0f);
    // Tested after the jump, so the new position counts. Without a finish object the row goes on
    // recycling.
    if (GameObject* finish = levelClearCheckPoint.get())
        if (finish->transform().position().z - transform().position().z < 0.0f) gameObject()->setActive(false);
}

void coinsParentScript::resetOff() { resetChild = false; }

DL_COMPONENT(coinsParentScript) {
    b.field("resetChild", &coinsParentScript::resetChild)
        .field("upperRange", &coinsParentScript::upperRange)
        .field("lowerRange", &coinsParentScript::lowerRange)
        .field("levelClearCheckPoint", &coinsParentScript::levelClearCheckPoint)
        .field("xValue", &coinsParentScript::xValue)
        .op("resetOff", &coinsParentScript::resetOff);
}

} // namespace dl
