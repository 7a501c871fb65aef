/*
 * Drives a traffic car by moving its parent object forward and, in some levels, sideways between
 * four lanes, while the body itself is only turned. The start step reads the lane from the
 * parent's x; each update then clears the way ahead, takes up a due lane choice, blinks, steers
 * and rolls on. laneReset and update hand over to each other through checkForLaneChange and the
 * moveTowardLane flags: laneReset raises them, and the next update with the gate open acts on them
 * and books the following laneReset.
 */
#include "world/newLevelCarMove.h"

#include "engine/runtime/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/core/Reflection.h"
#include "player/startMove.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"
#include "world/WorldLinks.h"

namespace dl {

GameObject* newLevelCarMove::holder() const { return gameObject()->parent(); }

void newLevelCarMove::start() {
    levelNumber = world::level(engine());
    // A script or player that is already set is kept; only an empty reference is looked up.
    if (!script)
        if (GameObject* h = holder()) script = h->getComponent<startMove>();
    if (!player) player = RaceLinks::bike(engine());
    if (GameObject* h = holder()) currentLane = h->transform().position().x;
    // Target starts equal to the current lane, so the car has no side to steer to until a lane is
    // chosen.
    target = currentLane;
    // This flag starts the chain of laneReset calls. Where it stays false, update never books one
    // and the car keeps its lane.
    checkForLaneChange = changesLanes(levelNumber);
    setLamps(false, false);
    world::show(leftspotlight, false);
    world::show(rightspotlight, false);
}

void newLevelCarMove::setLamps(bool left, bool right) {
    world::show(leftIndicator, left);
    world::show(rightIndicator, right);
}

// Looks a short way along +z from just in front of the body and removes a car or barrel found
// there. The ray covers z + 1.0 to z + 1.75, and the mask lets it meet the traffic layer alone.
void newLevelCarMove::ramAhead() {
    RaycastHit hit;
    Vec3 from = transform().position() + Vec3(0.0f, 0.2f, 1.0f);
    if (!physics::raycast(engine(), from, Vec3(0, 0, 1), kRamRayLength, hit, 1u << kTrafficLayer)) return;
    GameObject* o = hit.gameObject;
    if (!o || o->layer() != kTrafficLayer) return;
    if (!world::contains(o->name(), "Car") && !world::contains(o->name(), "barrel")) return;
    // Never ram the car ahead: it makes room by going away.
    GameObject* h = o->parent() ? o->parent() : o;
    // The parent is moved when there is one, so the whole car goes and not just the body that was
    // hit.
    h->transform().translate(Vec3(0.0f, 0.0f, -kRammedBack));
    h->setActive(false);
}

void newLevelCarMove::update() {
    GameObject* h = holder();
    if (!h) return;
    const float dt = engine().time().deltaTime;
    // Without a startMove the car counts as not started: no ray, no lane work and no rolling.
    startMove* gate = script.get();
    const bool moving = gate && gate->startMoving;
    if (moving) ramAhead();
    if (moving) {
        if (checkForLaneChange) {
            // Lowered at once so that one choice is acted on once. On the first pass laneReset has
            // not yet run, so with the default flags the car just waits out its first period.
            checkForLaneChange = false;
            if (moveTowardLane1 || moveTowardLane2) {
                target = moveTowardLane1 ? Lane1 : Lane2;
                checkForIndicator();
            } else if (moveTowardLane3) {
                target = Lane3;
                checkForIndicator();
            }
            // Tested apart from the others and last, so lane 4 replaces a target picked above.
            if (moveTowardLane4) {
                target = Lane4;
                checkForIndicator();
            }
            invoke("laneReset", kLaneChangePeriod);
        }
        if (turnLeftIndicatorOn || turnrightIndicatorOn) {
            myTimer -= dt;
            // The timer runs from 1.0 down to 0.8 and starts again, so the lamp changes about
            // every 0.2 s.
            if (myTimer < 0.8f) {
                myTimer = 1.0f;
                if (turnLeftIndicatorOn) leftIndicatorSetting();
                if (turnrightIndicatorOn) rightIndicatorSetting();
            }
        }
        steer(dt);
    }

    move = engine().shared().get<EndlessmodeGraphicsShared>().gameMode;
    // Rolling needs the open gate, a car not yet passed and a game that is neither paused nor
    // over. At normalSpeed 5 and a 0.02 s frame the step is 0.1.
    if (moving && keepMoving && move != game_mode::Pause && move != game_mode::GameOver) {
        const float spin = -1000.0f * dt;
        for (const auto* w : {&WheelFL, &wheelRL, &wheelFR, &wheelRR})
            if (GameObject* g = w->get()) g->transform().rotate(Vec3(spin, 0.0f, 0.0f));
        h->transform().translate(Vec3(0.0f, 0.0f, -normalSpeed * dt));
    }
    // The player is past once its z is 1.0 or more ahead. Clearing keepMoving also keeps this
    // block from running again.
    if (GameObject* p = player.get(); p && keepMoving && p->transform().position().z - h->transform().position().z >= 1.0f) {
        world::show(leftspotlight, false);
        world::show(rightspotlight, false);
        keepMoving = false;
    }
}

// Shifts the parent sideways and leans the body towards the turn. It uses the parent unchecked, so
// it may be called only after update has found one.
void newLevelCarMove::steer(float dt) {
    GameObject* h = holder();
    Vec3 p = h->transform().position();
    Vec3 e = transform().localEulerAngles();
    float yaw = 0.0f, roll = 0.0f;
    if (movingLeft) {
        if (p.x > target) {
            h->transform().translate(Vec3(-tiltSpeed * dt, 0.0f, 0.0f), true);
            yaw = -4.0f;
            roll = -1.0f;
        } else {
            movingLeft = false;
            // Reached once per turn, since movingLeft is already cleared; the lamps blink on for
            // the delay after the car has arrived.
            invoke("turnOffIndicator", kIndicatorOffDelay);
        }
    } else if (movingRight) {
        if (p.x < target) {
            h->transform().translate(Vec3(tiltSpeed * dt, 0.0f, 0.0f), true);
            yaw = 4.0f;
            roll = 1.0f;
        } else {
            movingRight = false;
            invoke("turnOffIndicator", kIndicatorOffDelay);
        }
    }
    // Each frame closes a share of the remaining angle: at 0.02 s that is 0.06, so a yaw of 0 goes
    // to -0.24 on its way to -4. With no turn under way both goals are 0 and the body straightens.
    const float k = 3.0f * dt;
    transform().setLocalEulerAngles(Vec3(e.x, lerpAngle(e.y, yaw, k), lerpAngle(e.z, roll, k)));
}

// Picks the side by comparing the lane being left with the new target, so target must be set first
// and currentLane must still hold the old lane.
void newLevelCarMove::checkForIndicator() {
    setLamps(false, false);
    turnLeftIndicatorOn = turnrightIndicatorOn = false;
    if (currentLane > target) {
        movingLeft = true;
        turnLeftIndicatorOn = true;
        setLamps(true, false);
        world::show(leftspotlight, true);
    } else if (currentLane < target) {
        movingRight = true;
        turnrightIndicatorOn = true;
        setLamps(false, true);
        world::show(rightspotlight, true);
    } else {
        world::show(leftspotlight, false);
        world::show(rightspotlight, false);
    }
}

void newLevelCarMove::laneReset() {
    checkForLaneChange = true;
    world::show(leftspotlight, false);
    world::show(rightspotlight, false);
    moveTowardLane1 = moveTowardLane2 = moveTowardLane3 = moveTowardLane4 = false;
    // Takes the intended lane, not the measured x, which may have overshot by part of a step. The
    // comparisons below therefore meet the exact lane values.
    currentLane = target;
    const float c = currentLane;
    // Inner lanes pick a neighbour at random. With the default lanes, 3.32 lies between 2.42 and
    // 4.11, so the car goes to lane 4 on an odd draw and lane 2 on an even one.
    if (c > Lane2 && c < Lane4) {
        if (engine().random().range(0, 10) % 2) moveTowardLane4 = true;
        else moveTowardLane2 = true;
    }
    if (c > Lane1 && c < Lane3) {
        if (engine().random().range(0, 10) % 2) moveTowardLane3 = true;
        else moveTowardLane1 = true;
    }
    // The outer lanes have one neighbour each, so there is no draw.
    if (c <= Lane1 || c < Lane2) moveTowardLane2 = true;
    if (c >= Lane4 || c > Lane3) moveTowardLane3 = true;
}

void newLevelCarMove::turnOffIndicator() {
    turnLeftIndicatorOn = turnrightIndicatorOn = false;
    setLamps(false, false);
    world::show(leftspotlight, false);
    world::show(rightspotlight, false);
}

// Shows the lamp as reset says, then flips reset for the next tick. Both sides share the flag,
// which works because checkForIndicator turns on one side at most.
void newLevelCarMove::leftIndicatorSetting() {
    world::show(leftIndicator, reset);
    reset = !reset;
}

void newLevelCarMove::rightIndicatorSetting() {
    world::show(rightIndicator, reset);
    reset = !reset;
}

// The delayed calls ask for laneReset and turnOffIndicator by these strings, so a rename has to
// change both places.
DL_COMPONENT(newLevelCarMove) {
    using C = newLevelCarMove;
    b.field("Lane1", &C::Lane1)
        .field("Lane2", &C::Lane2)
        .field("Lane3", &C::Lane3)
        .field("Lane4", &C::Lane4)
        .field("currentLane", &C::currentLane)
        .field("target", &C::target)
        .field("moveTowardLane1", &C::moveTowardLane1)
        .field("moveTowardLane2", &C::moveTowardLane2)
        .field("moveTowardLane3", &C::moveTowardLane3)
        .field("moveTowardLane4", &C::moveTowardLane4)
        .field("checkForLaneChange", &C::checkForLaneChange)
        .field("normalSpeed", &C::normalSpeed)
        .field("tiltSpeed", &C::tiltSpeed)
        .field("movingLeft", &C::movingLeft)
        .field("movingRight", &C::movingRight)
        .field("leftIndicator", &C::leftIndicator)
        .field("rightIndicator", &C::rightIndicator)
        .field("leftspotlight", &C::leftspotlight)
        .field("rightspotlight", &C::rightspotlight)
        .field("turnLeftIndicatorOn", &C::turnLeftIndicatorOn)
        .field("turnrightIndicatorOn", &C::turnrightIndicatorOn)
        .field("myTimer", &C::myTimer)
        .field("reset", &C::reset)
        .field("keepMoving", &C::keepMoving)
        .field("move", &C::move)
        .field("levelNumber", &C::levelNumber)
        .field("WheelFL", &C::WheelFL)
        .field("wheelRL", &C::wheelRL)
        .field("wheelFR", &C::wheelFR)
        .field("wheelRR", &C::wheelRR)
        .field("script", &C::script)
        .field("player", &C::player)
        .op("laneReset", &C::laneReset)
        .op("turnOffIndicator", &C::turnOffIndicator)
        .op("checkForIndicator", &C::checkForIndicator)
        .op("leftIndicatorSetting", &C::leftIndicatorSetting)
        .op("rightIndicatorSetting", &C::rightIndicatorSetting);
}

} // namespace dl
