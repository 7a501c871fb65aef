#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace dl {

// A showcase rider that loops its punch, wheelie and kick clips with a second
// between them, never rolling, and goes back to its start at a "respawn" trigger.
class animate : public Component {
public:
    std::string punch = "punch", kick = "kick", onewheeling = "oneWheeling";
    Ref<GameObject> player;
    Ref<GameObject> shadow, realShadow;
    bool flip = false;
    bool startAnimation = false;
    Vec3 startingPosition{0.0f};

    void start() override;
    void update() override;
    void onTriggerEnter(const Collision& c) override;

private:
    Routine loop();
};

} // namespace dl
