/*
 * Runs a display bike in the front end: the rider's clip is started once, then each frame turns
 * the wheels and applies the sound setting again. Since the setting is polled, a change made while
 * the scene is open takes effect on the next frame.
 */
#include "frontend/menuBike2.h"

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "frontend/FrontendShared.h"
#include "profile/ProfileKeys.h"

namespace dl {

void menuBike2::soundCheck() {
    auto* audio = gameObject()->getComponent<AudioSource>();
    if (!audio) return;
    if (engine().prefs().getInt(key::SoundOff) != 0)
        audio->pause();
    else if (!audio->isPlaying())
        audio->play();
}

void menuBike2::start() {
    soundCheck();
    engine().shared().get<MenuBike2Shared>().count = 0;
    if (GameObject* r = childplayer.get())
        if (auto* anim = r->getComponent<Animation>()) {
            // The speed is set before the clip is started, so it plays fast from its first frame.
            anim->setSpeed(race, 2.5f);
            anim->play(race);
        }
}

void menuBike2::update() {
    soundCheck();
    // Our wheel models turn about their local x (the axle); z runs along the bike.
    const float turn = kWheelDegreesPerSecond * engine().time().deltaTime;
    // The step is scaled by frame time: 1/60 s gives about 6.7 degrees. A wheel that is not set is
    // skipped.
    for (const Ref<GameObject>& w : {wheelFL, wheelRL})
        if (GameObject* o = w.get()) o->transform().rotate(Vec3(turn, 0.0f, 0.0f));
}

DL_COMPONENT(menuBike2) {
    b.field("childplayer", &menuBike2::childplayer)
        .field("race", &menuBike2::race)
        .field("wheelFL", &menuBike2::wheelFL)
        .field("wheelRL", &menuBike2::wheelRL);
}

} // namespace dl
