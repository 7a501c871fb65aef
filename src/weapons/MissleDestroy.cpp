/*
 * Watches for the moment the player's z exceeds this object's z, then books one delayed removal
 * for the object and its explosion. The player is looked up once and kept in MissleDestroyShared
 * for all instances.
 */
#include "weapons/MissleDestroy.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "weapons/WeaponsShared.h"

namespace dl {

void MissleDestroy::start() {
    auto& s = engine().shared().get<MissleDestroyShared>();
    if (!s.car) s.car = engine().findWithTag("Player");
}

void MissleDestroy::update() {
    if (scheduled_) return;
    GameObject* car = engine().shared().get<MissleDestroyShared>().car.get();
    // Equal z still counts as not passed.
    if (!car || car->transform().position().z <= transform().position().z) return;
    scheduled_ = true;
    engine().destroy(gameObject(), kDelay);
    if (GameObject* fx = explosionEffect.get()) engine().destroy(fx, kDelay);
}

DL_COMPONENT(MissleDestroy) { b.field("explosionEffect", &MissleDestroy::explosionEffect); }

} // namespace dl
