#pragma once
#include <array>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace dl {

class AudioLibrary;

// A sound on an object: a clip by name from assets/sounds, looped or not.
// Without a sound device (engine.audio() null) every call does nothing.
class AudioSource : public Component {
public:
    std::string clip;          // clip name
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool playOnAwake = false;  // plays whenever the object becomes active
    bool mute = false;
    bool music = false;        // follows the music volume setting, else the effects volume

    // Plays the clip from its start (a paused or playing sound starts over).
    void play();
    void stop();
    void pause();
    void unPause();
    // One play of another clip (or this one) that does not stop the current sound.
    void playOneShot(const std::string& clipName, float volumeScale = 1.0f);
    void playOneShot() { playOneShot(clip, 1.0f); }
    // False while paused.
    bool isPlaying() const;
    // A new clip stops the sound of the old one.
    void setClip(const std::string& name);
    void setVolume(float v);
    void setPitch(float p);
    void setMute(bool m);
    // Takes effect at the next play.
    void setLoop(bool l) { loop = l; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    // Game code may write volume, pitch or mute directly; the playing voice follows.
    void lateUpdate() override;

private:
    AudioBackend* backend() const;
    const AudioClip* findClip(const std::string& name) const;
    float voiceVolume(float scale = 1.0f) const;
    void stopOneShots();
    void applyToVoice();

    AudioBackend::VoiceId voice_ = AudioBackend::NoVoice;
    bool paused_ = false;
    // The few latest one-shots, so that switching the source off silences them.
    std::array<AudioBackend::VoiceId, 8> shots_{};
    std::size_t nextShot_ = 0;
    float sentVolume_ = -1.0f;
    float sentPitch_ = -1.0f;
};

} // namespace dl
