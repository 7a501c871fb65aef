#pragma once
#include <string>

#include "engine/ui/UiWidget.h"

namespace dl {

// A text run laid out inside the object's rectangle, DejaVu Sans.
class Text : public UiWidget {
  public:
    Text() : UiWidget(UiKind::Text) {}

    std::string text;
    float fontSize = 24.0f; // reference pixels
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string alignment = "left";        // "left" | "center" | "right"
    std::string verticalAlignment = "top"; // "top" | "middle" | "bottom"
    bool wrap = true;
    bool bold = false;

    void setText(std::string t) { text = std::move(t); }
    TextAlign align() const;
    TextVAlign valign() const;
};

} // namespace dl
