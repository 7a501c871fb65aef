#pragma once
#include "engine/core/Component.h"

namespace dl {

// Owner of the class-level bike choice and return flags (BikeSelectionShared,
// profile/RaceSharedState.h); in the garage scene it sets time scale 1.
class bikeSelection : public Component {
public:
    void start() override;
};

} // namespace dl
