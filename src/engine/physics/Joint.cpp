/*
 * Ties a joint component to the backend's joint: added on enable, removed on disable or
 * destruction, with joint_ guarding against doing either twice. The bodies are looked up on each
 * call, not cached. Fields are registered without setters, so writing one leaves a live joint as
 * it was until rebuild is called, which is why rebuild is registered beside them.
 */
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace dl {

Rigidbody* Joint::ownRigidbody() const {
    GameObject* o = gameObject();
    return o ? o->getComponent<Rigidbody>() : nullptr;
}

// Null both when connectedBody is empty and when its object has no Rigidbody.
Rigidbody* Joint::connectedRigidbody() const {
    GameObject* o = connectedBody.get();
    return o ? o->getComponent<Rigidbody>() : nullptr;
}

bool Joint::isLinked() const {
    // world() is asked only when there is an object.
    PhysicsWorld* w = gameObject() ? world().physics() : nullptr;
    return w && joint_ && w->jointLinked(*this);
}

// Does nothing before the backend has a joint.
void Joint::rebuild() {
    if (PhysicsWorld* w = gameObject() ? world().physics() : nullptr; w && joint_) w->jointChanged(*this);
}

void Joint::onEnable() {
    if (PhysicsWorld* w = world().physics(); w && !joint_) w->addJoint(*this);
}

void Joint::onDisable() {
    if (PhysicsWorld* w = world().physics(); w && joint_) w->removeJoint(*this);
}

void Joint::onDestroy() { onDisable(); }

DL_COMPONENT(Joint) {
    b.field("kind", &Joint::kind)
        .field("connectedBody", &Joint::connectedBody)
        .field("anchor", &Joint::anchor)
        .field("axis", &Joint::axis)
        .field("swingAxis", &Joint::swingAxis)
        .field("swingLimit", &Joint::swingLimit)
        .field("swingLimit2", &Joint::swingLimit2)
        .field("twistLimit", &Joint::twistLimit)
        .field("lowLimit", &Joint::lowLimit)
        .field("highLimit", &Joint::highLimit)
        .field("enableCollision", &Joint::enableCollision)
        .op("rebuild", &Joint::rebuild);
}

} // namespace dl
