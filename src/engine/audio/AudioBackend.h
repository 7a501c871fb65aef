#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dl {

// A synthesised sound: mono float samples in [-1, 1].
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

// The sound device as the engine sees it. Voices are cheap handles; an id that
// finished or was stopped is simply ignored by every call.
class AudioBackend {
public:
    using VoiceId = std::uint32_t;
    static constexpr VoiceId NoVoice = 0;

    virtual ~AudioBackend() = default;
    virtual VoiceId play(const AudioClip* clip, float volume, float pitch, bool loop) = 0;
    virtual void stop(VoiceId id) = 0;
    virtual void setPaused(VoiceId id, bool paused) = 0;
    virtual void setVolume(VoiceId id, float volume) = 0;
    virtual void setPitch(VoiceId id, float pitch) = 0;
    virtual bool isPlaying(VoiceId id) const = 0;
    virtual void setListenerVolume(float volume) = 0;
    virtual float listenerVolume() const = 0;
    virtual void setListenerPaused(bool paused) = 0;
    virtual bool listenerPaused() const = 0;
};

} // namespace dl
