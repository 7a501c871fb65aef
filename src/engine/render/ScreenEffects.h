#pragma once
#include "engine/core/Component.h"

namespace dl {

// Full-screen effects of the camera it sits on: a colour tint over the 3D
// image (alpha 0 is off) and motion blur.
class ScreenEffects : public Component {
  public:
    Color tint{0.0f};
    bool motionBlur = false;
    float motionBlurStrength = 0.6f; // share of the previous frames kept, 0..0.95

    void motionBlurOn() { motionBlur = true; }
    void motionBlurOff() { motionBlur = false; }
    void clearTint() { tint = Color(0.0f); }
};

} // namespace dl
