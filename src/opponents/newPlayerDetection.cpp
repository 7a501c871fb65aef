/*
 * Each frame the player's position is taken into the rider's own space, and its x decides between
 * left, right and a dead band around zero. The answer goes to the pursuit controller as three
 * flags and to the attack component as a side. start() resolves the references update() relies on;
 * without a player or a controller, update() does nothing. Two component types are registered over
 * this one body of code.
 */
#include "opponents/newPlayerDetection.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "opponents/OpponentAttack.h"
#include "opponents/newLevelHarley.h"
#include "race/RaceLinks.h"

namespace dl {

namespace {

constexpr float kWrongSideBack = 5.0f;

} // namespace

void newPlayerDetection::start() {
    if (!script1) script1 = gameObject()->getComponent<newLevelHarley>();
    if (!otherTransform) otherTransform = RaceLinks::bike(engine());
    if (GameObject* child = gameObject()->findChild(childName)) attack_ = child->getComponent<OpponentAttack>();
}

void newPlayerDetection::update() {
    GameObject* other = otherTransform.get();
    newLevelHarley* h = script1.get();
    if (!other || !h) return;
    const float p = transform().inverseTransformPoint(other->transform().position()).x;
    OpponentAttack* a = attack_.get();
    Transform& t = transform();
    // With the default threshold of 0.35, a p of -0.4 counts as left, while -0.3 falls to the last
    // branch, where the attack component keeps the side it had.
    if (p < -threshold_) {
        if (movesRider_ && leftBike && h->FollowPlayer) {
            const Vec3 q = t.position();
            t.setPosition(Vec3(0.95f, q.y, q.z - kWrongSideBack));
        }
        h->playerLeftSide = true;
        h->playerRightSide = false;
        h->playerAhead = false;
        if (a) a->left = false;
    } else if (p > threshold_) {
        if (movesRider_ && !leftBike && h->FollowPlayer) {
            const Vec3 q = t.position();
            t.setPosition(Vec3(4.75f, q.y, q.z - kWrongSideBack));
        }
        h->playerRightSide = true;
        h->playerLeftSide = false;
        h->playerAhead = false;
        if (a) a->left = true;
    } else {
        h->playerAhead = true;
        h->playerLeftSide = h->playerRightSide = false;
    }
}

namespace {

template <class T>
void registerDetection(TypeBuilder<T, Component>& b) {
    using D = newPlayerDetection;
    b.field("otherTransform", &D::otherTransform)
        .field("script1", &D::script1)
        .field("childName", &D::childName)
        .field("leftBike", &D::leftBike);
}

} // namespace

DL_COMPONENT(newPlayerDetection) { registerDetection(b); }
DL_COMPONENT(level1PlayerDetection) { registerDetection(b); }

} // namespace dl
