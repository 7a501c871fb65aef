/*
 * Registers the weapons' shared groups and their fields under string names, so that reflection can
 * reach them. A field added to one of the structs needs an entry here before it can be found by
 * name.
 */
#include "weapons/WeaponsShared.h"

#include "engine/core/Reflection.h"

namespace dl {

DL_SHARED_GROUP(MissileScriptShared, "missileScript") { b.field("enabled", &MissileScriptShared::enabled); }

DL_SHARED_GROUP(RocketshootShared, "Rocketshoot") {
    b.field("shootRange", &RocketshootShared::shootRange).field("jeepRevive", &RocketshootShared::jeepRevive);
}

DL_SHARED_GROUP(RocketDestroyShared, "RocketDestroy") {
    b.field("bike", &RocketDestroyShared::bike).field("hit", &RocketDestroyShared::hit);
}

DL_SHARED_GROUP(MissleDestroyShared, "MissleDestroy") { b.field("car", &MissleDestroyShared::car); }

DL_SHARED_GROUP(FireSoundShared, "fireSound") { b.field("audioSource", &FireSoundShared::audioSource); }

} // namespace dl
