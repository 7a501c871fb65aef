#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedState.h"
#include "world/WorldLinks.h"

namespace dl {

class AudioSource;

// Class-level: a missile is due; the player was just revived.
struct HeliControlsShared : SharedGroup {
    bool heliMove = false;
    bool revive = false;
};

// The attack helicopter of levels 15 and 16: hovers 50 ahead of the bike,
// weaving across the road, and calls for a missile every 4 s; after a
// revival it holds fire for three such periods.
class heliControls : public Component {
public:
    static constexpr float kAhead = 50.0f;
    static constexpr float kFirePeriod = 4.0f;

    Ref<GameObject> playerBike;
    float val = 0.0f;
    bool check = true;
    int counter = 0;
    bool resetOnce = true;

    void awake() override;
    void start() override;
    void update() override;

    void resetBool();
    void rand();

private:
    AudioSource* rotor_ = nullptr;
    SharedFlag rocketHit_{"RocketDestroy", "hit"};
};

} // namespace dl
