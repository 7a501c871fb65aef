#pragma once
#include "engine/core/Reflection.h"
#include "engine/ui/UiWidget.h"

namespace dl {

// A press-and-release target bound to an operation by name. Its state colours
// tint the Panel or Image on the same object.
class Button : public UiWidget {
  public:
    Button() : UiWidget(UiKind::Button) {}

    OperationBinding onClick;
    bool interactable = true;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.92f, 0.92f, 0.92f, 1.0f};
    Color pressedColor{0.72f, 0.72f, 0.72f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Presses the button as a click would: nothing when it is inactive or not interactable.
    void click();
    int clickCount() const { return clicks_; }

    // Set by the UI system every frame it handles pointers.
    bool pressed = false;
    bool highlighted = false;
    Color tint() const;

  private:
    int clicks_ = 0;
};

} // namespace dl
