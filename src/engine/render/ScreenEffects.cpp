/*
 * Registers the tint and motion blur fields for reflection, and the three methods without
 * parameters as operations that can be called by name.
 */
#include "engine/render/ScreenEffects.h"

#include "engine/core/Reflection.h"

namespace dl {

DL_COMPONENT(ScreenEffects) {
    b.field("tint", &ScreenEffects::tint)
        .field("motionBlur", &ScreenEffects::motionBlur)
        .field("motionBlurStrength", &ScreenEffects::motionBlurStrength)
        .op("motionBlurOn", &ScreenEffects::motionBlurOn)
        .op("motionBlurOff", &ScreenEffects::motionBlurOff)
        .op("clearTint", &ScreenEffects::clearTint);
}

} // namespace dl
