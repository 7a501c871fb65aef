/*
 * Registers the fields of RenderSettings for reflection, each under a string equal to its member
 * name. The string is what the outside knows a field by, so it can stay when the member is
 * renamed.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Reflection.h"

namespace dl {

DL_COMPONENT(RenderSettings) {
    b.field("ambientColor", &RenderSettings::ambientColor)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd)
        .field("groundHeight", &RenderSettings::groundHeight)
        .field("sky", &RenderSettings::sky)
        .field("skyHorizonColor", &RenderSettings::skyHorizonColor)
        .field("skyZenithColor", &RenderSettings::skyZenithColor)
        .field("sunSize", &RenderSettings::sunSize)
        .field("sunGlow", &RenderSettings::sunGlow);
}

} // namespace dl
