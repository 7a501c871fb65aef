#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// Tidies an object away: once it is 5 to 10 behind the rider it is switched
// off 1 s later (not after the finish).
class hideit : public Component {
public:
    Ref<GameObject> player; // the rider model
    bool scoreOnce = true;

    void start() override;
    void update() override;
    void disable();
};

} // namespace dl
