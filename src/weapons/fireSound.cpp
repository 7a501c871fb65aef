#include "weapons/fireSound.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Reflection.h"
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
