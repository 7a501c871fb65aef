/*
 * Counts frames and keeps the list sizes of the latest.
 */
#include "platform/headless/NullRenderer.h"

namespace dl {

void NullRenderer::render(const RenderFrame& frame) {
    ++frames_;
    items_ = frame.items.size();
    ui_ = frame.ui.size();
}

} // namespace dl
