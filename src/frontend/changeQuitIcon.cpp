/*
 * Measures its own frame time from the real-time clock and flips the icon when enough has built
 * up. The last time and the delta live in shared state, while the timer and the next sprite belong
 * to the component.
 */
#include "frontend/changeQuitIcon.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "frontend/FrontendShared.h"

namespace dl {

void changeQuitIcon::start() {
    // Without this the first delta would reach back to whatever time was stored before.
    engine().shared().get<ChangeQuitIconShared>()._lastframetime = float(engine().time().realtimeSinceStartup);
}

void changeQuitIcon::update() {
    auto& clock = engine().shared().get<ChangeQuitIconShared>();
    float now = float(engine().time().realtimeSinceStartup);
    clock.deltaTime = now - clock._lastframetime;
    clock._lastframetime = now;
    imageTimer += clock.deltaTime;
    if (imageTimer > 0.5f) {
        // resetImage starts false, so icon2 is the first swap and icon1 the next.
        if (Image* i = PPHicon.get()) i->sprite = resetImage ? icon1 : icon2;
        resetImage = !resetImage;
        imageTimer = 0.0f;
    }
}

DL_COMPONENT(changeQuitIcon) {
    b.field("PPHicon", &changeQuitIcon::PPHicon)
        .field("icon1", &changeQuitIcon::icon1)
        .field("icon2", &changeQuitIcon::icon2)
        .field("imageTimer", &changeQuitIcon::imageTimer)
        .field("resetImage", &changeQuitIcon::resetImage);
}

} // namespace dl
