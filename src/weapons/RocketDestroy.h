#pragma once
#include "engine/core/Component.h"

namespace dl {

// One of the jeep's rockets: aims at the bike with a sideways miss of up to
// 1.2, flies at 50, pays 50 when dodged, stops with every other rocket once
// one has hit the player, and is gone after 12 s.
class RocketDestroy : public Component {
public:
    static constexpr float kLife = 12.0f;
    static constexpr float kSpeed = 50.0f;
    static constexpr float kDodged = 0.5f;
    static constexpr int kDodgePay = 50;

    void awake() override;
    void update() override;
    void onCollisionEnter(const Collision& c) override { touched(c); }
    void onTriggerEnter(const Collision& c) override { touched(c); }

private:
    void touched(const Collision& c);
    bool gone_ = false;
};

} // namespace dl
