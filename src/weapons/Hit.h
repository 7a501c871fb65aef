#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// A roadside object that breaks when the bike rides through it: it gets a
// free rigid body, tumbles away and is switched off 3 s later.
class Hit : public Component {
public:
    static constexpr float kBoostReach = 7.0f;
    static constexpr float kReach = 5.0f;
    static constexpr float kSideReach = 0.3f;
    static constexpr float kGoneAfter = 3.0f;
    static constexpr float kKnockUp = 4.0f, kKnockAhead = 12.0f;

    Ref<GameObject> player; // the rider model; the object tagged "Player" when unset
    bool once = true;

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(const Collision& c) override;
    void DestroyIt();
    void disable();
};

} // namespace dl
