/*
 * Registers LensFlare with reflection, adding nothing beyond what Billboard registers.
 */
#include "engine/LensFlare.h"

#include "engine/Reflection.h"

namespace dl {

DL_COMPONENT(LensFlare) {
    b.inherit<Billboard>();
}

} // namespace dl
