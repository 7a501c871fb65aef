#include "frontend/levelBanner.h"

#include "engine/Reflection.h"

namespace dl {

DL_COMPONENT(levelBanner) {}

} // namespace dl
