#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class endlessmodeGraphics;

// The finish line, on the player's bike: ends the race at the finish marker
// and decides whether the level's goal was met.
class desertTrack : public Component {
public:
    static constexpr float kReachedAt = -1.0f;   // marker z - rider z
    static constexpr float kGoalClearDelay = 2.7f;
    static constexpr float kClearDelay = 3.0f;

    Ref<endlessmodeGraphics> levelClearMode;
    Ref<GameObject> player;      // the race manager's rider, taken at start
    Ref<GameObject> childPlayer; // the bike's shown rider
    Ref<Component> mainCamera;   // race camera view manager
    Ref<GameObject> jeep;        // level 8's armoured jeep
    Ref<GameObject> levelClearObject; // the finish marker
    float distance = 0.0f;
    bool playOnce = true;

    void start() override;
    void update() override;
    void onTriggerEnter(const Collision& other) override;

    void levelclear();

    // Runs the finish once: goal check, then success or time over.
    void finishReached();
    bool finished() const { return !playOnce; }

private:
    bool goalMet(int level) const;
    int level_ = 0;
    bool jeepSeen_ = false;
};

} // namespace dl
