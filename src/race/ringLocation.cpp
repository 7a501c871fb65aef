#include "race/ringLocation.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "profile/ProfileKeys.h"

namespace dl {

void ringLocation::onEnable() {
    const int level = engine().prefs().getInt(key::levels);
    log().info("levles: {}", level);
    // Level n sits under anchor n - 1; a level beyond the list attaches nothing.
    if (level >= 1 && std::size_t(level) < levels.size())
        if (auto* anchor = levels[std::size_t(level) - 1].get())
            transform().setParent(&anchor->transform(), false);
    transform().setLocalPosition(Vec3(4.035f, 0.0f, 3.63f));
}

DL_COMPONENT(ringLocation) { b.field("levels", &ringLocation::levels); }

} // namespace dl
