#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class AudioSource;

// The oncoming car of a crossroad pair: crosses the other way once its
// partner starts, and parks again once the player is 10 past.
class oppositeCar : public Component {
public:
    static constexpr float kCrossingSpeed = 50.0f; // x fixed step, per frame

    Ref<GameObject> player;
    float pos_x = 0.0f, pos_y = 0.0f, pos_z = 0.0f;
    Ref<GameObject> WheelFL, wheelRL, wheelFR, wheelRR;
    bool bike = false, low = false;
    bool rotateTire = false;
    bool translate = false;

    void awake() override;
    void start() override;
    void update() override;

private:
    AudioSource* sound_ = nullptr;
};

} // namespace dl
