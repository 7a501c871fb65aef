#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class PhycamViews;
class ScreenEffects;

// An item pickup, named for its item: "life pickup" (helmet), "shield
// pickup", "boost pickup", "ammo pickup", "missile pickup", "Clock pickup".
// Taken, it adds to the player's stock in the profile and jumps ahead (by
// the level's distance) to be met again; passed, it jumps likewise. It also
// owns the boost run: 5 s of boost power with motion blur.
class boostercollision : public Component {
public:
    static constexpr float kDefaultJump = 2000.0f;
    static constexpr float kBoostTime = 5.0f;
    static constexpr float kRearm = 2.0f;
    static constexpr float kMissileStartZ = -550.0f;

    // What a pickup adds to the profile ("" and 0 for none).
    struct Grant {
        std::string key;
        int amount = 0;
    };

    std::vector<float> xAxisLanes{4.118f, 3.129f, 1.828f, 2.485f};
    Ref<GameObject> player; // the rider model
    std::string audioSound = "pickup";
    Ref<PhycamViews> mainCamera;
    Ref<ScreenEffects> motionBlurScript;
    float distance = kDefaultJump;
    bool heliLevels = false;
    bool once = true;
    float updatedValue = 0.0f;

    // How far a pickup of this name jumps ahead in a level.
    static float jumpDistance(int level, const std::string& name);
    // The grants of a pickup of this name, in the order they apply (the
    // "Clock", "missile" and "ammo" tests are independent of the chain
    // "shield" / "boost pickup" / "life pickup"); `inRace` is false outside
    // the race scene, where a boost gives nothing.
    static std::vector<Grant> grantsFor(const std::string& name, bool inRace);

    void start() override;
    void update() override;
    void onTriggerEnter(const Collision& other) override;

    void startBoost();
    void boostOff();
    void boostCollection();
    void reset();

private:
    void jumpAhead();
    void grant();
    void setBlur(bool on);
    void growFill(GameObject* bar, float by);
    GameObject* boostBar();
};

} // namespace dl
