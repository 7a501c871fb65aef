/*
 * Registers the first copy in the engine's shared state, where Instance finds it, and plays clips
 * by index through one AudioSource. awake has to run before Instance can return this object.
 */
#include "frontend/SceneNoDisObj.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "frontend/FrontendShared.h"

namespace dl {

SceneNoDisObj* SceneNoDisObj::Instance(Engine& engine) {
    return static_cast<SceneNoDisObj*>(engine.shared().get<SceneNoDisObjShared>().instance.get());
}

void SceneNoDisObj::awake() {
    auto& holder = engine().shared().get<SceneNoDisObjShared>();
    // A live holder wins; returning here keeps the copy being destroyed from replacing it in the
    // shared state.
    if (holder.instance && holder.instance.get() != this) {
        engine().destroy(gameObject());
        return;
    }
    holder.instance = this;
    if (!c_audio) c_audio = gameObject()->getComponent<AudioSource>();
    if (gameObject()->parent() == nullptr) gameObject()->setKeepAcrossLoads(true);
}

void SceneNoDisObj::PlayMusic(int musicName) {
    log().info("jignru 播放音效");
    auto* src = dynamic_cast<AudioSource*>(c_audio.get());
    // An index outside the clip list or a missing AudioSource plays nothing; with 3 clips, 0 to 2
    // are valid.
    if (!src || musicName < 0 || musicName >= int(a_allAduio.size())) return;
    src->setClip(a_allAduio[std::size_t(musicName)]);
    src->play();
}

DL_COMPONENT(SceneNoDisObj) {
    b.field("a_allAduio", &SceneNoDisObj::a_allAduio)
        .field("c_audio", &SceneNoDisObj::c_audio)
        .op("PlayMusic", &SceneNoDisObj::PlayMusic);
}

} // namespace dl
