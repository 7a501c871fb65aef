/*
 * Registers LensFlare for reflection through Billboard, adding no fields itself.
 */
#include "engine/render/LensFlare.h"

#include "engine/core/Reflection.h"

namespace dl {

DL_COMPONENT(LensFlare) {
    b.inherit<Billboard>();
}

} // namespace dl
