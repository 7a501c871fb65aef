#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace dl {

// Lets the player drag its object across the screen at the object's depth:
// press on it, move, release. The press is found by the pointer's ray from
// the main camera meeting the object's collider.
class DragTransform : public Component {
public:
    bool dragging = false;

    void update() override;

private:
    Vec3 offset_{0.0f};
    float depth_ = 0.0f;
    Vec3 pointAtDepth(Vec2 screen) const;
};

} // namespace dl
