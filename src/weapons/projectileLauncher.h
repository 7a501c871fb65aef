#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// The visible side of a shot: a muzzle flash that shows for a moment and a
// bright tracer copied from a template that flies along the road and is gone
// after `tracerLife`. It damages nothing; the weapon system decides hits.
class projectileLauncher : public Component {
public:
    Ref<GameObject> muzzle;       // where shots leave (this object when unset)
    Ref<GameObject> muzzleFlash;  // shown for flashTime at every shot
    Ref<GameObject> tracer;       // template, kept hidden
    float flashTime = 0.07f;
    float tracerSpeed = 160.0f;   // units per second, along world +z
    float tracerLife = 0.3f;
    int pellets = 1;              // the shotgun spreads several
    float spread = 0.35f;         // sideways spread of the pellets
    int shotsFired = 0;

    void start() override;
    void Shoot();
    void flashOff();
};

// Moves a copied tracer straight ahead; the copy is destroyed by its launcher.
class tracerFlight : public Component {
public:
    Vec3 velocity{0.0f, 0.0f, 160.0f};
    void update() override;
};

} // namespace dl
