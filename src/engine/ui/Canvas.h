#pragma once
#include "engine/ui/UiWidget.h"

namespace dl {

// Root of a UI tree drawn over the 3D view. Canvases draw in ascending
// sortOrder (equal orders in the order they became active); inside one, later
// children draw on top of earlier ones.
class Canvas : public UiWidget {
  public:
    Canvas() : UiWidget(UiKind::Canvas) {}

    int sortOrder = 0;

    void onEnable() override;
    void onDisable() override;
};

} // namespace dl
