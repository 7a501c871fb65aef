/*
 * Plays one main sound and a few overlapping one-shots for a game object through the world's audio
 * backend. play() looks the clip up by name, starts a voice and keeps its id in voice_, which the
 * pause, stop and volume calls then act on. The volume and pitch last sent are remembered, so
 * applyToVoice() passes on real changes only, whether they come from a setter or are noticed by
 * lateUpdate(). Disabling or destroying the component stops the main voice and the one-shots still
 * on record.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace dl {

AudioBackend* AudioSource::backend() const { return gameObject() ? world().audio() : nullptr; }

// Uses world() and gameObject() unchecked, so callers first make sure that backend() is not null.
// An empty name is a silent miss; an unknown one logs a warning at each call.
const AudioClip* AudioSource::findClip(const std::string& name) const {
    if (name.empty()) return nullptr;
    const AudioLibrary* library = world().audioClips();
    const AudioClip* c = library ? library->find(name) : nullptr;
    if (!c) log().warn("AudioSource on '{}': no sound named '{}'", gameObject()->path(), name);
    return c;
}

float AudioSource::voiceVolume(float scale) const {
    if (mute) return 0.0f;
    const UserSettings& u = world().userSettings();
    const float group = clamp01(music ? u.musicVolume : u.effectsVolume);
    // With volume 0.5, a music setting of 0.8 and scale 1 the voice gets 0.4. A negative or
    // non-finite scale gives silence; one above 1 is not capped here, but Mixer limits the product
    // to 1.
    return clamp01(volume) * group * (std::isfinite(scale) && scale > 0.0f ? scale : 0.0f);
}

void AudioSource::play() {
    AudioBackend* a = backend();
    if (!a || !isActiveAndEnabled()) return;
    // The old voice stops before the lookup, so an unknown clip name leaves the source silent
    // instead of playing the previous sound on.
    if (voice_ != AudioBackend::NoVoice) a->stop(voice_);
    voice_ = AudioBackend::NoVoice;
    paused_ = false;
    const AudioClip* c = findClip(clip);
    if (!c) return;
    sentVolume_ = voiceVolume();
    sentPitch_ = pitch;
    voice_ = a->play(c, sentVolume_, sentPitch_, loop);
}

void AudioSource::stop() {
    AudioBackend* a = backend();
    if (a && voice_ != AudioBackend::NoVoice) a->stop(voice_);
    voice_ = AudioBackend::NoVoice;
    paused_ = false;
}

void AudioSource::pause() {
    AudioBackend* a = backend();
    if (!a || voice_ == AudioBackend::NoVoice || paused_) return;
    a->setPaused(voice_, true);
    paused_ = true;
}

void AudioSource::unPause() {
    AudioBackend* a = backend();
    if (!a || voice_ == AudioBackend::NoVoice || !paused_) return;
    a->setPaused(voice_, false);
    paused_ = false;
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    AudioBackend* a = backend();
    if (!a || !isActiveAndEnabled()) return;
    const AudioClip* c = findClip(clipName);
    if (!c) return;
    // Volume and pitch are fixed at the start: later changes, pause() and stop() act on voice_ and
    // do not reach a one-shot.
    AudioBackend::VoiceId id = a->play(c, voiceVolume(volumeScale), pitch, false);
    if (id == AudioBackend::NoVoice) return;
    // The ids form a ring of eight. A ninth shot overwrites the first id; that sound still plays
    // out, but stopOneShots() can no longer cut it.
    shots_[nextShot_] = id;
    nextShot_ = (nextShot_ + 1) % shots_.size();
}

bool AudioSource::isPlaying() const {
    AudioBackend* a = backend();
    // voice_ keeps its id after a sound has run out, so the backend has to be asked.
    return a && voice_ != AudioBackend::NoVoice && !paused_ && a->isPlaying(voice_);
}

void AudioSource::setClip(const std::string& name) {
    // Setting the same name again must not cut off the sound that is playing.
    if (name == clip) return;
    stop();
    clip = name;
}

void AudioSource::setVolume(float v) {
    if (!std::isfinite(v)) return;
    volume = clamp01(v);
    applyToVoice();
}

void AudioSource::setPitch(float p) {
    if (!std::isfinite(p)) return;
    // Not limited to a range here; Mixer clamps it to 0.01 to 8.
    pitch = p;
    applyToVoice();
}

void AudioSource::setMute(bool m) {
    mute = m;
    applyToVoice();
}

void AudioSource::applyToVoice() {
    AudioBackend* a = backend();
    if (!a || voice_ == AudioBackend::NoVoice) return;
    float v = voiceVolume();
    if (v != sentVolume_) {
        a->setVolume(voice_, v);
        sentVolume_ = v;
    }
    // A NaN pitch written straight to the field compares unequal every time, so without the finite
    // check it would be sent each frame.
    if (pitch != sentPitch_ && std::isfinite(pitch)) {
        a->setPitch(voice_, pitch);
        sentPitch_ = pitch;
    }
}

void AudioSource::stopOneShots() {
    AudioBackend* a = backend();
    for (auto& id : shots_) {
        if (a && id != AudioBackend::NoVoice) a->stop(id);
        // Cleared even without a backend, which makes a second call, such as onDestroy() after
        // onDisable(), do nothing.
        id = AudioBackend::NoVoice;
    }
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
    stopOneShots();
}

void AudioSource::onDestroy() {
    stop();
    stopOneShots();
}

void AudioSource::lateUpdate() {
    // Recomputing the volume each frame also lets a playing voice follow changes to the user's
    // music and effects settings.
    if (voice_ != AudioBackend::NoVoice) applyToVoice();
}

DL_COMPONENT(AudioSource) {
    // Properties with a setter reach the playing voice at once, or stop it in the case of a new
    // clip. The plain fields are just stored: loop is read at the next play, and music at the next
    // volume update.
    b.property<std::string>(
         "clip", [](const AudioSource& s) { return s.clip; },
         [](AudioSource& s, const std::string& v) { s.setClip(v); })
        .field("loop", &AudioSource::loop)
        .property<float>(
            "volume", [](const AudioSource& s) { return s.volume; }, [](AudioSource& s, const float& v) { s.setVolume(v); })
        .property<float>(
            "pitch", [](const AudioSource& s) { return s.pitch; }, [](AudioSource& s, const float& v) { s.setPitch(v); })
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("music", &AudioSource::music)
        .property<bool>(
            "mute", [](const AudioSource& s) { return s.mute; }, [](AudioSource& s, const bool& v) { s.setMute(v); })
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop)
        .op("pause", &AudioSource::pause)
        .op("unPause", &AudioSource::unPause)
        .op("playOneShot", static_cast<void (AudioSource::*)()>(&AudioSource::playOneShot));
}

} // namespace dl
