#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class Camera;
class UIRect;

// The label of a place of the mission map: a screen plate over the place
// with its level number, or the number and LOCKED (a locked place's pillar is
// dimmed as well). The plate is a button that chooses the place, so the
// keyboard focus and a controller reach every place as the mouse does. The
// place's name is its level ("1".."16"); the plate follows `anchor` (the
// place's "top") and hides under the map's title band.
class missionPlaceLabel : public Component {
public:
    static constexpr float kTopBand = 110.0f;         // reference pixels of the map's title band
    static constexpr Vec2 kPlateSize{120.0f, 34.0f};  // reference pixels

    Ref<GameObject> anchor;
    Ref<GameObject> pillar; // tinted while locked
    Ref<GameObject> plate;  // UI object (UIRect, Button); its Text, on it or a child, gets the caption
    Color lockedColor{0.42f, 0.38f, 0.34f, 1.0f};
    int level = 0;          // from the object's name at start
    bool locked = false;

    void start() override;
    void lateUpdate() override; // after the camera's glide of this frame
    void onDisable() override;

private:
    Ref<Camera> camera_;
    Ref<UIRect> rect_;
};

} // namespace dl
