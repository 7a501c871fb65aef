/*
 * Starts or pauses the AudioSource on its own object to match the active scene and the music
 * preference, rechecking whenever the scene load count changes.
 */
#include "services/MenuMusic.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "profile/ProfileKeys.h"

namespace dl {

void MenuMusic::update() {
    // seenLoad_ starts at the largest 64-bit value, so the first update() refreshes even at a
    // count of 0.
    if (engine().scenes().loadCount() == seenLoad_) return;
    seenLoad_ = engine().scenes().loadCount();
    refresh();
}

void MenuMusic::refresh() {
    auto* music = gameObject()->getComponent<AudioSource>();
    if (!music) return;
    const std::string& scene = engine().scenes().activeSceneName();
    bool quiet = std::find(quietScenes.begin(), quietScenes.end(), scene) != quietScenes.end();
    bool on = !quiet && engine().prefs().getInt(key::MusicOff) == 0;
    // A track already playing is left alone, so a repeated refresh doesn't call play() on it
    // again.
    if (on && !music->isPlaying())
        music->play();
    else if (!on && music->isPlaying())
        music->pause();
}

DL_COMPONENT(MenuMusic) { b.field("quietScenes", &MenuMusic::quietScenes).op("refresh", &MenuMusic::refresh); }

} // namespace dl
