/*
 * Maps the fill method's name to the renderer's enum and registers the image's editable fields.
 */
#include "engine/ui/Image.h"

#include "engine/core/Reflection.h"

namespace dl {

FillMode Image::fillMode() const {
    if (fillMethod == "horizontal") return FillMode::Horizontal;
    if (fillMethod == "radial") return FillMode::Radial;
    // Any other spelling, even "Radial" with a capital, gives no partial fill.
    return FillMode::None;
}

DL_COMPONENT(Image) {
    b.field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("raycastTarget", &Image::raycastTarget);
}

} // namespace dl
