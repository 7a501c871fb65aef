#pragma once
#include "engine/core/Component.h"

namespace dl {

// The sun: a directional light shining along its object's forward axis.
class Light : public Component {
  public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
};

} // namespace dl
