#pragma once
#include "engine/Component.h"

namespace dl {

// Marks a level banner in the scene; no behaviour.
class levelBanner : public Component {};

} // namespace dl
