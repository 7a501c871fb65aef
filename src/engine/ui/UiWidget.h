#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/RenderFrame.h"

namespace dl {

class TextureLibrary;

enum class UiKind : std::uint8_t { Rect, Canvas, Panel, Image, Text, Button, Slider, HoldButton };

// Base of the screen-space widgets, so the UI system can sort an object's
// components with one cast each.
class UiWidget : public Component {
  public:
    explicit UiWidget(UiKind kind) : kind_(kind) {}
    UiKind uiKind() const { return kind_; }

  private:
    UiKind kind_;
};

// A sprite name ("coin", a texture name, or empty) resolved once per change.
struct SpriteRef {
    Icon icon = Icon::None;
    int textureId = -1;
    // Re-resolves only when `name` differs from the last one resolved.
    void resolve(const std::string& name, const TextureLibrary* textures);

  private:
    std::string resolved_;
    const TextureLibrary* library_ = nullptr;
    bool done_ = false;
};

} // namespace dl
