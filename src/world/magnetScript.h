#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedState.h"

namespace dl {

// Class-level: coins fly to the bike while set.
struct MagnetScriptShared : SharedGroup {
    bool magnetOn = false;
};

// The magnet pickup: pulls coins in for 15 s after it is taken and jumps 500
// ahead (taken or passed) to one of the first three lanes.
class magnetScript : public Component {
public:
    static constexpr float kJump = 500.0f;
    static constexpr float kMagnetTime = 15.0f;

    std::vector<float> xAxisLanes{4.118f, 3.129f, 1.828f, 2.485f};
    Ref<GameObject> magnetEffect;
    Ref<GameObject> player; // the rider model
    std::string audioSound = "pickup";
    bool once = true;

    void start() override;
    void update() override;
    void onTriggerEnter(const Collision& other) override;
    void reset();

private:
    void jumpAhead();
};

} // namespace dl
