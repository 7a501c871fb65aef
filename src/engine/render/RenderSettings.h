#pragma once
#include "engine/core/Component.h"

namespace dl {

// Scene-wide look: ambient light, distance fog, the sky, and the ground height
// that shadows fall on when there is no physics ground below an object.
class RenderSettings : public Component {
  public:
    Color ambientColor{0.42f, 0.42f, 0.48f, 1.0f};
    bool fog = false;
    Color fogColor{0.75f, 0.70f, 0.62f, 1.0f};
    float fogStart = 60.0f;
    float fogEnd = 250.0f;
    float groundHeight = 0.0f;
    // A sky gradient behind everything; its horizon is best the fog's colour,
    // so distant ground melts into it. The sun sits opposite the main light.
    bool sky = false;
    Color skyHorizonColor{0.75f, 0.70f, 0.62f, 1.0f};
    Color skyZenithColor{0.30f, 0.48f, 0.75f, 1.0f};
    float sunSize = 2.0f;
    float sunGlow = 0.5f;
};

} // namespace dl
