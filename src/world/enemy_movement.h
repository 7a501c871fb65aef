#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "world/WorldLinks.h"

namespace dl {

class Rigidbody;
class WheelCollider;

// The pacing rival: a bike that rides beside the road (x = -3.8), catching
// up from behind and holding level with the player; it falls back while the
// player is down and is reset 100 behind, and crashes on cars.
class enemy_movement : public Component {
public:
    static constexpr float kLaneX = -3.8f;

    Ref<GameObject> player;      // the player's bike
    Ref<GameObject> childPlayer; // the player's rider model
    Ref<GameObject> com;
    Ref<WheelCollider> wheel_r, wheel_r_player;
    float own_vel_magnitude = 0.0f, player_vel_magnitude = 0.0f;
    bool flag = false;
    bool resetOnce = true;
    bool itselfCrashed = false, crash = false, death = false, skipClick = false;
    float player_patchup_speed = 0.7f;
    std::vector<std::string> bike, biker; // five textures each
    int oppoBikeNo = 0;                    // 1 tall rider, 0 fat rider

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& other) override;
    void onTriggerEnter(const Collision& other) override { onCollisionEnter(other); }

    void speed_up();
    void adopt_player_speed();
    void resetPosition();
    void resetPos();
    void setPos();

private:
    void retexture();
    Rigidbody* body_ = nullptr;
    Rigidbody* playerBody_ = nullptr;
    WorldRider rider_;
    bool adopted_ = false;
};

} // namespace dl
