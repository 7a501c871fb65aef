#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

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
