#pragma once
// Class-level fields of the projectile classes (one value per running game).
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedState.h"

namespace dl {

// Owner missileScript: raised by the weapon system when the missile is fired.
struct MissileScriptShared : SharedGroup {
    bool enabled = false;
};

// Owner Rocketshoot: the jeep's launcher.
struct RocketshootShared : SharedGroup {
    static constexpr float kStartRange = 5.0f;
    float shootRange = kStartRange; // seconds between rockets
    bool jeepRevive = false;        // the launcher rests after a revival
};

// Owner RocketDestroy: the jeep's rockets.
struct RocketDestroyShared : SharedGroup {
    Ref<GameObject> bike; // tagged "Player"
    bool hit = false;     // a rocket has hit the player; the jeep clears it
};

// Owner MissleDestroy: spent missiles on the road.
struct MissleDestroyShared : SharedGroup {
    Ref<GameObject> car; // tagged "Player"
};

// Owner fireSound: the last burning object's sound source.
struct FireSoundShared : SharedGroup {
    Ref<Component> audioSource;
};

} // namespace dl
