#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderFrame.h"

namespace dl {

class Button;

// Keyboard and controller use of a front-end screen: Tab or the arrows and
// d-pad move a visible focus frame over the buttons on show, Enter, Space or
// the controller's A presses the focused one. The frame hides again as soon
// as the mouse or a finger is used. The buttons are gathered only when a
// navigation key is pressed, not every frame.
class MenuFocus : public Component {
public:
    Ref<GameObject> focusFrame; // a UI object (UIRect) drawn over the focused button
    // The focus of a screen that holds the controls while open (the settings
    // screen): it moves while they are held, every other focus waits.
    bool ownsCapture = false;

    void update() override;

    // The focused button, null when none.
    Button* focused() const;

private:
    void gather();
    void moveFocus(Vec2 direction, bool tab, bool back);
    void place();
    std::vector<Ref<Button>> buttons_;
    std::vector<Rect> rects_;
    Ref<Button> current_;
    Vec2 lastPointer_{-1.0f};
};

} // namespace dl
