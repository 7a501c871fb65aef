#pragma once
#include <string>

#include "engine/ui/UiWidget.h"

namespace dl {

// A filled rectangle: plain colour, a procedural icon ("coin", "helmet", ...)
// or a library texture, tinted by `color`. By default it catches pointers,
// so widgets under it do not see them.
class Panel : public UiWidget {
  public:
    Panel() : UiWidget(UiKind::Panel) {}

    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string sprite;
    bool raycastTarget = true;

    SpriteRef spriteRef;
};

} // namespace dl
