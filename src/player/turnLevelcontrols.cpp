/*
 * Registers the cruiser rider for reflection by adding its own field and operation names to the
 * common rider set, all bound to RiderController members.
 */
#include "player/turnLevelcontrols.h"

#include "player/RiderControllerReflection.h"

namespace dl {

DL_COMPONENT(turnLevelcontrols) {
    using R = RiderController;
    reflectRiderCommon(b);
    // The names differ from the members behind them: leftPunchRect, for instance, reads and writes
    // rightPunchRect. Saved data depends on the strings.
    b.field("attack", &R::kick)
        .field("punchSound", &R::punchSound)
        .field("leftPunchRect", &R::rightPunchRect)
        .field("leftAttackRect", &R::rightKickRect)
        .field("leftPunchOnce", &R::punchOnce)
        .field("leftAttackOnce", &R::attackOnce)
        .field("WheelFL", &R::frontWheel)
        .field("WheelRL", &R::rearWheel)
        .field("shadowLevelClear", &R::shadowLevelClear)
        .field("scorePopup", &R::scorePopup)
        .op("revivalStart", &R::RevivalStart)
        // The melee form when called without a weapon name.
        .op("crashPlayer", &R::crashPlayerBy);
}

} // namespace dl
