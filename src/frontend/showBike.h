#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class WheelCollider;

// A showcase bike that rides down the front-end road by itself: steers round
// the cars ahead (to the side no player is on), is put back on its lane when
// it leaves the road, plays "death" on a crash and rides on 20 units further
// 3 s later. It switches itself off 15 s after it starts.
class showBike : public Component {
public:
    static constexpr float kWatch = 35.0f;  // cars farther ahead are ignored
    static constexpr float kSidestep = 2.25f;

    Ref<GameObject> com;
    Ref<WheelCollider> wheel_r;
    bool reduce = false;
    float xPosition = 0.0f;
    bool avoidCar = false;
    bool FollowPlayer = false;
    int layerMask = 512;
    Ref<GameObject> targetObj;
    float dist = 0.0f;
    Ref<GameObject> hit;

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& c) override;

    void switchOff();
    void restart();

    // The lane x a swerve round a car at `carX` aims for; `playerBeside` says
    // whether the side ray (towards +x when the bike is right of the car,
    // else towards -x) met a "Player". False when the car is not in our way.
    static bool swerveTarget(float bikeX, float carX, bool playerBeside, float& out);

private:
    GameObject* rider() const;
    std::vector<GameObject*> cars_; // scratch for the look-up of cars ahead
};

} // namespace dl
