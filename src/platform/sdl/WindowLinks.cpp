/*
 * Both calls act on the window first, then pass on to the inner links if there are any.
 */
#include "platform/sdl/WindowLinks.h"

#include "platform/sdl/SdlWindow.h"

namespace dl {

void WindowLinks::sendToBackground() {
    window_.minimise();
    if (inner_) inner_->sendToBackground();
}

void WindowLinks::keepScreenAwake(bool on) {
    window_.setKeepAwake(on);
    if (inner_) inner_->keepScreenAwake(on);
}

} // namespace dl
