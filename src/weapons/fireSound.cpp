/*
 * Starts the object's sound on creation and publishes its source in FireSoundShared. With sound
 * turned off the source is paused and disabled instead, and the shared reference keeps its earlier
 * value.
 */
#include "weapons/fireSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "profile/ProfileKeys.h"
#include "weapons/WeaponsShared.h"

namespace dl {

void fireSound::start() {
    auto* a = gameObject()->getComponent<AudioSource>();
    if (!a) return;
    if (engine().prefs().getInt(key::SoundOff) != 0) {
        a->pause();
        a->setEnabled(false);
        return;
    }
    engine().shared().get<FireSoundShared>().audioSource = a;
    a->playOnAwake = true;
    a->setEnabled(true);
    a->play();
}

DL_COMPONENT(fireSound) {}

} // namespace dl
