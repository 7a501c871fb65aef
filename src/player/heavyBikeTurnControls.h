#pragma once
#include "player/RiderController.h"

namespace dl {

// The heavy-bike rider.
class heavyBikeTurnControls : public RiderController {
public:
    heavyBikeTurnControls() : RiderController(RiderKind::heavy()) {}
};

} // namespace dl
