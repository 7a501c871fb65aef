#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class Camera;

// The level number over a place of the mission map, so a player can tell the
// places apart, and its lock: a locked place's pillar is dimmed and its label
// says LOCKED. The place's name is its level ("1".."16"); the label sits
// over `anchor` (the place's "top"). Drawn only while the map is live.
class missionPlaceLabel : public Component {
public:
    Ref<GameObject> anchor;
    Ref<GameObject> pillar;       // tinted while locked
    Color lockedColor{0.42f, 0.38f, 0.34f, 1.0f};
    float fontSize = 22.0f;       // reference pixels
    int level = 0;                // from the object's name at start
    bool locked = false;

    static constexpr float kTopBand = 110.0f; // reference pixels of the map's title band

    void start() override;
    void onGUI() override;

private:
    Ref<Camera> camera_;
    std::string caption_;
};

} // namespace dl
