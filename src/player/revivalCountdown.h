#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedState.h"

namespace dl {

class Text;
class Image;
class endlessmodeGraphics;

// Class-level real-time clock of the revival countdown.
struct RevivalCountdownShared : SharedGroup {
    float deltaTime = 0.0f;
    float lastframetime = 0.0f;
};

// The revival screen's countdown ring: fills over 10 s of real time, whatever
// the time scale, then ends the race.
class revivalCountdown : public Component {
public:
    static constexpr float kSeconds = 10.0f;

    Ref<Text> Helmets;
    bool reset = false;
    float adder = 0.0f;
    Ref<endlessmodeGraphics> gameOverMode;

    void awake() override;
    void onEnable() override;
    void update() override;

    void revivalStart();

private:
    Image* ring_ = nullptr;
    int shownHelmets_ = -1000000;
};

} // namespace dl
