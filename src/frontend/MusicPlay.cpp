/*
 * Both hooks share one helper, so a kick sounds the same as a punch. Every call gets its own
 * AudioSource, so a new sound does not restart one still playing on another object.
 */
#include "frontend/MusicPlay.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "frontend/FrontendShared.h"

namespace dl {

namespace {
void playPunch(Engine& e) {
    GameObject* o = e.createObject("NewObject");
    auto* src = o->addComponent<AudioSource>();
    src->setClip("punch");
    src->play();
}
} // namespace

void MusicPlay::PunchMusic() { playPunch(engine()); }
void MusicPlay::KickMusic() { playPunch(engine()); }

DL_COMPONENT(MusicPlay) { b.op("PunchMusic", &MusicPlay::PunchMusic).op("KickMusic", &MusicPlay::KickMusic); }

} // namespace dl
