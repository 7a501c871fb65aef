#pragma once
#include <string>

#include "engine/AudioBackend.h"
#include "engine/Component.h"

namespace dl {

class AudioLibrary;

// A sound on an object: a clip by name from assets/sounds, looped or not.
class AudioSource : public Component {
public:
    std::string clip;          // clip name
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool playOnAwake = false;  // plays whenever the object becomes active
    bool mute = false;

    void play();
    void stop();
    void pause();
    void unPause();
    // One play of another clip (or this one) that does not stop the current sound.
    void playOneShot(const std::string& clipName, float volumeScale = 1.0f);
    void playOneShot() { playOneShot(clip, 1.0f); }
    bool isPlaying() const;
    void setClip(const std::string& name);
    void setVolume(float v);
    void setPitch(float p);
    void setLoop(bool l) { loop = l; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    AudioBackend::VoiceId voice_ = AudioBackend::NoVoice;
    bool paused_ = false;
};

} // namespace dl
