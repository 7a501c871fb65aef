#pragma once
#include <string>

#include "engine/ui/UiWidget.h"

namespace dl {

// An on-screen control that holds the input hold button of its name
// ("LeftButton", "RightButton") for as long as a finger or the pressed mouse
// is on it; sliding onto it holds it too. Tints the Panel or Image on the same
// object while held.
class HoldButton : public UiWidget {
  public:
    HoldButton() : UiWidget(UiKind::HoldButton) {}

    std::string buttonName = "LeftButton";
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.7f, 0.7f, 0.7f, 1.0f};

    bool held() const { return held_; }
    Color tint() const { return held_ ? pressedColor : normalColor; }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class UiSystem;
    bool held_ = false;
};

} // namespace dl
