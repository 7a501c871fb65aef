/*
 * Registers the Billboard component's colour, size and brightness for access by name.
 */
#include "engine/render/Billboard.h"

#include "engine/core/Reflection.h"

namespace dl {

DL_COMPONENT(Billboard) {
    b.field("color", &Billboard::color)
        .field("size", &Billboard::size)
        .field("brightness", &Billboard::brightness);
}

} // namespace dl
