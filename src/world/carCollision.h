#pragma once
#include "engine/core/Component.h"

namespace dl {

// On a lane car's collider: a car that runs into the back of this one from
// behind is not a crash; this car makes way and is gone 5 s later.
class carCollision : public Component {
public:
    static constexpr float kDisableDelay = 5.0f;

    void onCollisionEnter(const Collision& other) override { rearEnd(other); }
    void onTriggerEnter(const Collision& other) override { rearEnd(other); }
    void disable();

private:
    void rearEnd(const Collision& other);
};

} // namespace dl
