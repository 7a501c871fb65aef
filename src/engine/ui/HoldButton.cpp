/*
 * Adds the button to the UI system's hold list on enable and takes it off on disable.
 */
#include "engine/ui/HoldButton.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace dl {

void HoldButton::onEnable() {
    world().ui().addHoldButton(this);
}

void HoldButton::onDisable() {
    // processInput resets only registered buttons, so the flag is cleared here.
    held_ = false;
    world().ui().removeHoldButton(this);
}

DL_COMPONENT(HoldButton) {
    b.field("buttonName", &HoldButton::buttonName)
        .field("normalColor", &HoldButton::normalColor)
        .field("pressedColor", &HoldButton::pressedColor);
}

} // namespace dl
