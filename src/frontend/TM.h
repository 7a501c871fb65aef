#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace dl {

// The mission map's pan controller: while enabled, a drag that starts off the
// UI slides the main camera over the map, held inside `bounds` (min x, min z,
// max x, max z).
class TM : public Component {
public:
    float panSpeed = 0.05f; // scene units per pixel
    Vec4 bounds{-40.0f, -40.0f, 40.0f, 40.0f};

    void update() override;

private:
    bool dragging_ = false;
    Vec2 last_{0.0f};
};

} // namespace dl
