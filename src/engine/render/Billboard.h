#pragma once
#include "engine/core/Component.h"

namespace dl {

// A camera-facing glow added to the image at its object's position.
class Billboard : public Component {
  public:
    Color color{1.0f, 0.95f, 0.8f, 1.0f};
    float size = 1.0f;
    float brightness = 1.0f; // 0 draws nothing; above 1 it also grows
};

} // namespace dl
