/*
 * Turns the alignment names into the renderer's enums and registers the text's fields and the
 * setText operation. Names are compared exactly on each call, so a changed string counts from the
 * next call.
 */
#include "engine/ui/Text.h"

#include "engine/core/Reflection.h"

namespace dl {

TextAlign Text::align() const {
    if (alignment == "center") return TextAlign::Center;
    if (alignment == "right") return TextAlign::Right;
    // Unknown names fall back to left.
    return TextAlign::Left;
}

TextVAlign Text::valign() const {
    if (verticalAlignment == "middle") return TextVAlign::Middle;
    if (verticalAlignment == "bottom") return TextVAlign::Bottom;
    return TextVAlign::Top;
}

DL_COMPONENT(Text) {
    b.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("verticalAlignment", &Text::verticalAlignment)
        .field("wrap", &Text::wrap)
        .field("bold", &Text::bold)
        .op("setText", &Text::setText);
}

} // namespace dl
