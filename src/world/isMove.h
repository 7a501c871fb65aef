#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class AudioSource;

// A crossroad car. The bike's findTarget drives it across the road; this
// spins its wheels while it goes, sets its oncoming partner off, and parks it
// back at the roadside once the player is 10 past.
class isMove : public Component {
public:
    static constexpr float kRecycleBehind = 10.0f;

    Ref<GameObject> player;
    float pos_x = 0.0f, pos_y = 0.0f, pos_z = 0.0f;
    bool rotateTire = false;
    Ref<GameObject> WheelFL, wheelRL, wheelFR, wheelRR;
    bool opposite = false;
    Ref<GameObject> oppositeCarToMove;
    bool bike = false, low = false;

    void awake() override;
    void start() override;
    void update() override;

    AudioSource* engineSound() const { return sound_; }
    // Back to its parking place, wheels and sound stopped.
    void park();

private:
    AudioSource* sound_ = nullptr;
    bool spunOnce_ = false;
};

// Spins a crossroad vehicle's wheels: bikes 400 deg/s about z, low cars 200
// about z, other cars 200 about x.
void spinCrossingWheels(const Ref<GameObject>* wheels, bool bike, bool low, float dt);

} // namespace dl
