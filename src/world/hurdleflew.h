#pragma once
#include "engine/core/Component.h"

namespace dl {

// A light hurdle: the first touch of the rider sends it flying down the road;
// it is gone 3 s later.
class hurdleflew : public Component {
public:
    bool forceonce = true;

    void onTriggerEnter(const Collision& other) override;
    void onCollisionEnter(const Collision& other) override { onTriggerEnter(other); }
    void disable();
};

} // namespace dl
