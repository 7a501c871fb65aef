#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dl {

// A synthesised sound: mono float samples in [-1, 1], or 16-bit ones.
//
// A clip of the sound library may exist before its samples do: its length
// comes from the recipe, and a worker thread fills `pcm` later (or never,
// on the silent device). Such a clip carries `frames` and a `ready` flag; only
// once the flag reads true may anyone but that worker touch `pcm`.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    // The sound library keeps its clips as 16-bit samples instead, half the
    // memory; `samples` is then empty.
    std::vector<std::int16_t> pcm;
    // The clip's length in samples when they are not there yet; 0: samples.size().
    std::size_t frames = 0;
    // Null: the samples are there already. Else they are once this reads true
    // (an empty clip then means its synthesis failed).
    std::shared_ptr<std::atomic<bool>> ready;

    std::size_t frameCount() const { return frames ? frames : pcm.empty() ? samples.size() : pcm.size(); }
    float length() const { return sampleRate > 0 ? float(frameCount()) / float(sampleRate) : 0.0f; }
    bool samplesReady() const { return !ready || ready->load(std::memory_order_acquire); }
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
    // False for a device that never outputs sound: its clips need no samples.
    virtual bool needsSamples() const { return true; }
};

} // namespace dl
