#pragma once
#include "engine/core/Component.h"

namespace dl {

// Marks a level banner in the scene; no behaviour.
class levelBanner : public Component {};

} // namespace dl
