#pragma once
#include <string>

#include "engine/ui/UiWidget.h"

namespace dl {

// A sprite or colour that can be partly filled: "horizontal" grows from the
// left edge, "radial" sweeps clockwise from twelve o'clock. Transparent to
// pointers unless raycastTarget is set.
class Image : public UiWidget {
  public:
    Image() : UiWidget(UiKind::Image) {}

    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string sprite;
    std::string fillMethod = "none"; // "none" | "horizontal" | "radial"
    float fillAmount = 1.0f;
    bool raycastTarget = false;

    void setFillAmount(float f) { fillAmount = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }
    FillMode fillMode() const;

    SpriteRef spriteRef;
};

} // namespace dl
