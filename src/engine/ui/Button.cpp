/*
 * Passes clicks on to onClick while the button is usable, and picks its colour from its state.
 */
#include "engine/ui/Button.h"

namespace dl {

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    ++clicks_;
    onClick.invoke();
}

Color Button::tint() const {
    // The first match wins: a disabled button shows disabledColor even while pressed, and pressed
    // beats highlighted.
    if (!interactable) return disabledColor;
    if (pressed) return pressedColor;
    if (highlighted) return highlightedColor;
    return normalColor;
}

DL_COMPONENT(Button) {
    b.field("onClick", &Button::onClick)
        .field("interactable", &Button::interactable)
        .field("normalColor", &Button::normalColor)
        .field("highlightedColor", &Button::highlightedColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .op("click", &Button::click);
}

} // namespace dl
