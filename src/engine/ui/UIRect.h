#pragma once
#include "engine/ui/UiWidget.h"

namespace dl {

// Where a UI object sits inside its parent's rectangle. Anchors are
// fractions of the parent from its top-left corner; offsets are reference
// pixels (1280x720 screen, scaled by screen height / 720) added to the
// anchored corners. The defaults fill the parent.
class UIRect : public UiWidget {
  public:
    UIRect() : UiWidget(UiKind::Rect) {}

    Vec2 anchorMin{0.0f, 0.0f};
    Vec2 anchorMax{1.0f, 1.0f};
    Vec2 offsetMin{0.0f, 0.0f};
    Vec2 offsetMax{0.0f, 0.0f};
    // The point the object's scale shrinks or grows around, as a fraction of its own rect.
    Vec2 pivot{0.5f, 0.5f};

    // The rectangle inside `parent` (pixels) at `scale` pixels per reference pixel.
    Rect place(const Rect& parent, float scale) const;
};

} // namespace dl
