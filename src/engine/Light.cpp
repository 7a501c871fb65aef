/*
 * Registers Light with reflection, exposing its color and intensity by name.
 */
#include "engine/Light.h"

#include "engine/Reflection.h"

namespace dl {

DL_COMPONENT(Light) {
    b.field("color", &Light::color).field("intensity", &Light::intensity);
}

} // namespace dl
