#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// Race-start adjustments on the player's bike: the screen stays awake, and
// the wheel sits where the shown rider's bike needs it.
class global_var : public Component {
public:
    Ref<GameObject> wheelCollider;
    Ref<GameObject> player;

    void awake() override;
    void start() override;
};

} // namespace dl
