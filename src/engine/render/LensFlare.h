#pragma once
#include "engine/render/Billboard.h"

namespace dl {

// A headlight or sun flare: a billboard whose brightness game code raises and
// lowers (0 hides it).
class LensFlare : public Billboard {
  public:
    LensFlare() {
        size = 2.5f;
        brightness = 0.0f;
    }
};

} // namespace dl
