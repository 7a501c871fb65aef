/*
 * Registers LineRenderer for reflection: four data members by name, plus setPositionCount as an
 * operation, which treats negative counts as zero.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Reflection.h"

namespace dl {

DL_COMPONENT(LineRenderer) {
    b.field("positions", &LineRenderer::positions)
        .field("width", &LineRenderer::width)
        .field("color", &LineRenderer::color)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .op("setPositionCount", &LineRenderer::setPositionCount);
}

} // namespace dl
