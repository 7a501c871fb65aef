#include "frontend/MusicPlay.h"

#include "engine/AudioSource.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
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
