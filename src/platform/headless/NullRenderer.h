#pragma once
#include "engine/render/Renderer.h"

namespace dl {

// Draws nothing; counts frames so headless runs can check that rendering ran.
class NullRenderer : public Renderer {
  public:
    void render(const RenderFrame& frame) override;
    std::uint64_t framesRendered() const override { return frames_; }
    // Items seen in the last frame, for tests of what the engine submits.
    std::size_t itemsLastFrame() const { return items_; }
    std::size_t uiItemsLastFrame() const { return ui_; }

  private:
    std::uint64_t frames_ = 0;
    std::size_t items_ = 0;
    std::size_t ui_ = 0;
};

} // namespace dl
