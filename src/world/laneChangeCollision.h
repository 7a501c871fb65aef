#pragma once
#include "engine/core/Component.h"

namespace dl {

// On a lane car's side collider: a rider touching the side makes the car
// give up its lane change where it stands.
class laneChangeCollision : public Component {
public:
    void onTriggerEnter(const Collision& other) override;
    void onCollisionEnter(const Collision& other) override { onTriggerEnter(other); }
};

} // namespace dl
