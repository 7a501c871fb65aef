/*
 * Compares the rider's position with the ramp's in each update and, inside a narrow window beside
 * the ramp, feeds a target x to the bike's steering. start() derives the two possible targets from
 * the ramp's x, so they do not follow a ramp that moves sideways later.
 */
#include "race/position_ramp.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "race/RaceLinks.h"

namespace dl {

namespace {
// Positions come out of float sums; a window edge written as 0.18 must admit 0.18.
constexpr float kEdge = 1e-4f;
// The steering eases towards its target and may never hit it exactly.
constexpr float kArrived = 0.005f;

bool within(float v, float lo, float hi) { return v >= lo - kEdge && v <= hi + kEdge; }
} // namespace

void position_ramp::start() {
    if (!player) player = engine().findWithTag("Player");
    const float x = transform().position().x;
    pos = x - kOffset;
    rightPos = x + kOffset;
}

void position_ramp::update() {
    GameObject* p = player.get();
    if (!p) return;
    const Vec3 ramp = transform().position();
    const Vec3 rider = p->transform().position();
    const float dx = ramp.x - rider.x;
    const float dz = ramp.z - rider.z;

    // The rider is at least 25 units past the ramp, so the whole ramp object is switched off.
    if (dz <= kBehind) {
        gameObject()->setActive(false);
        return;
    }
    const bool ahead = within(dz, kMinAhead, kMaxAhead);
    // With the ramp at x 1.0, a rider at 0.8 gives dx 0.2 and is steered to 0.85; one at 1.2 gives
    // -0.2 and is steered to 1.15.
    const bool fromLeft = ahead && within(dx, kMinSide, kMaxSide);
    const bool fromRight = ahead && within(dx, -kMaxSide, -kMinSide);
    if (fromLeft || fromRight) {
        movePlayer = true;
        if (fromRight) pos = rightPos;
        GameObject* root = p->root();
        if (Component* bike = RaceLinks::component(root, "heavyBikeTurns")) {
            RaceLinks::setBool(bike, "rampControl", true);
            RaceLinks::setBool(bike, "flyoverStart", true);
        }
    }
    // The flag outlasts the window, so steering continues in later frames until the rider arrives.
    if (movePlayer) {
        if (!steering_) steering_ = RaceLinks::component(p->root(), "tiltControl");
        RaceLinks::setFloat(steering_.get(), "z_position", pos);
        // The target is 0.15 from the ramp's centre, short of the window's 0.18 edge, so arriving
        // does not trigger the assist again.
        if (std::fabs(rider.x - pos) <= kArrived) movePlayer = false;
    }
}

DL_COMPONENT(position_ramp) {
    b.field("player", &position_ramp::player)
        .field("pos", &position_ramp::pos)
        .field("rightPos", &position_ramp::rightPos)
        .field("movePlayer", &position_ramp::movePlayer);
}

} // namespace dl
