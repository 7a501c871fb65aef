#pragma once
#include "player/RiderController.h"

namespace dl {

// The cruiser rider. Its fields and operations carry the cruiser's own names
// (leftPunchRect, leftPunchOnce, attack, WheelFL, crashPlayer, revivalStart).
class turnLevelcontrols : public RiderController {
public:
    turnLevelcontrols() : RiderController(RiderKind::cruiserKind()) { kick = "attack"; }
    void revivalStart() { RevivalStart(); }
    void crashPlayer() { CrashPlayer(); }
    void crashPlayer(const std::string& weapon) { CrashPlayer(weapon); }
};

} // namespace dl
