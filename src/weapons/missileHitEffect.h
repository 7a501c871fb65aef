#pragma once
#include "engine/core/Component.h"

namespace dl {

// A piece of debris: thrown up and away with a random push when created.
class missileHitEffect : public Component {
public:
    void start() override;
};

} // namespace dl
