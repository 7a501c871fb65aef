/*
 * Registers Light for reflection, binding its color and intensity by name.
 */
#include "engine/render/Light.h"

#include "engine/core/Reflection.h"

namespace dl {

DL_COMPONENT(Light) {
    b.field("color", &Light::color).field("intensity", &Light::intensity);
}

} // namespace dl
