/*
 * Registers the marker type without fields or operations.
 */
#include "frontend/levelBanner.h"

#include "engine/core/Reflection.h"

namespace dl {

DL_COMPONENT(levelBanner) {}

} // namespace dl
