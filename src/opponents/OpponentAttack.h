#pragma once
#include "engine/core/Component.h"

namespace dl {

// What the hit counter and the side detector need from a rider's attack
// component (knockOutControl, NewopponentControl, physicsControl): the
// knocked-out and staggering flags it obeys, the side it kicks to, and the
// end of a running attack.
class OpponentAttack : public Component {
public:
    bool left = false;        // the player is on the rider's right
    bool crashed = false;     // knocked out (set and cleared by the hit counter)
    bool unstability = false; // staggering (set and cleared by the hit counter)
    bool isAttacking = false; // a strike is running
    bool attackOnce = true;   // a kick may start

    virtual void attackOn() = 0;
};

} // namespace dl
