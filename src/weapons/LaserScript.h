#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace dl {

class LineRenderer;

// A developer's test laser: T arms it; while the fire button is held the
// line runs to the first hit within 100, logs what it hit and pushes it.
class LaserScript : public Component {
public:
    static constexpr float kReach = 100.0f;
    static constexpr float kPush = 10.0f;
    Ref<LineRenderer> line;

    void start() override;
    void update() override;
    void FireLaser();

private:
    Routine laser();
};

} // namespace dl
