/*
 * Registers the heavy rider for reflection: reflectRiderCommon() adds the shared members, and the
 * entries after it add further ones, all pointing at RiderController's own members since the class
 * declares none itself.
 */
#include "player/heavyBikeTurnControls.h"

#include "player/RiderControllerReflection.h"

namespace dl {

DL_COMPONENT(heavyBikeTurnControls) {
    using R = RiderController;
    reflectRiderCommon(b);
    b.field("kick", &R::kick)
        .field("rightPunchRect", &R::rightPunchRect)
        .field("rightKickRect", &R::rightKickRect)
        .field("punchOnce", &R::punchOnce)
        .field("attackOnce", &R::attackOnce)
        .field("frontWheel", &R::frontWheel)
        .field("rearWheel", &R::rearWheel)
        .op("RevivalStart", &R::RevivalStart)
        // The melee form when called without a weapon name.
        .op("CrashPlayer", &R::crashPlayerBy);
}

} // namespace dl
