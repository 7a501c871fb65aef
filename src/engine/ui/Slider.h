#pragma once
#include "engine/core/Reflection.h"
#include "engine/ui/UiWidget.h"

namespace dl {

// A horizontal value control drawn as a track, a fill up to the value and a
// round handle. Dragging or tapping the track moves the value and calls
// onValueChanged; values written by code do not call it.
class Slider : public UiWidget {
  public:
    Slider() : UiWidget(UiKind::Slider) {}

    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    OperationBinding onValueChanged;
    bool interactable = true;
    Color trackColor{0.15f, 0.13f, 0.12f, 0.85f};
    Color fillColor{0.96f, 0.62f, 0.16f, 1.0f};
    Color handleColor{1.0f, 1.0f, 1.0f, 1.0f};

    void setValue(float v);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    // Moves the value to the pointer's x inside `rect` (pixels); true when it changed.
    bool dragTo(float x, const Rect& rect);

    // The three parts inside the slider's rect, as drawn and hit-tested.
    static Rect trackRect(const Rect& r);
    Rect handleRect(const Rect& r) const;
};

} // namespace dl
