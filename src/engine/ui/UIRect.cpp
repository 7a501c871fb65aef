/*
 * Computes a UI rectangle from its parent and registers the fields that define it.
 */
#include "engine/ui/UIRect.h"

#include "engine/core/Reflection.h"

namespace dl {

Rect UIRect::place(const Rect& p, float scale) const {
    // With p.x 0, p.w 1000, x anchors 0.5 and 1, x offsets 10 and -10 and scale 2, the rect runs
    // from 520 to 980.
    float x0 = p.x + anchorMin.x * p.w + offsetMin.x * scale;
    float y0 = p.y + anchorMin.y * p.h + offsetMin.y * scale;
    float x1 = p.x + anchorMax.x * p.w + offsetMax.x * scale;
    float y1 = p.y + anchorMax.y * p.h + offsetMax.y * scale;
    // Crossed edges give zero size, not negative.
    return Rect{x0, y0, x1 > x0 ? x1 - x0 : 0.0f, y1 > y0 ? y1 - y0 : 0.0f};
}

DL_COMPONENT(UIRect) {
    b.field("anchorMin", &UIRect::anchorMin)
        .field("anchorMax", &UIRect::anchorMax)
        .field("offsetMin", &UIRect::offsetMin)
        .field("offsetMax", &UIRect::offsetMax)
        .field("pivot", &UIRect::pivot);
}

} // namespace dl
