/*
 * Registers the panel's colour, sprite and pointer-catching flag as named fields for reflection.
 */
#include "engine/ui/Panel.h"

#include "engine/core/Reflection.h"

namespace dl {

DL_COMPONENT(Panel) {
    b.field("color", &Panel::color)
        .field("sprite", &Panel::sprite)
        .field("raycastTarget", &Panel::raycastTarget);
}

} // namespace dl
