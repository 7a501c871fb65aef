#pragma once
// The spinning props: `rotate` (a fixed 10 degrees a frame) and `Rotate`
// (100 degrees a second about the vertical). They share one file because
// their names differ only in case, which some file systems cannot tell apart.
#include "engine/core/Component.h"

namespace dl {

class rotate : public Component {
public:
    void update() override;
};

class Rotate : public Component {
public:
    float angle_x = 0.0f, angle_y = 0.0f, angle_z = 0.0f;
    void start() override;
    void update() override;

private:
    bool showOnly_ = false;
    float tiltX_ = 0.0f, tiltZ_ = 0.0f;
    Quat tilt_ = Quat(1.0f, 0.0f, 0.0f, 0.0f);
};

} // namespace dl
