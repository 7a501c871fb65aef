#pragma once
#include <array>
#include <cstdint>

#include "engine/audio/AudioBackend.h"

namespace dl {

// Mixes up to kMaxVoices clips into interleaved stereo floats. Pure code: the
// device that owns it calls mix() from its audio thread and serialises every
// other call against it. mix() never allocates.
//
// Volume, pitch, pause and stop all glide over a few milliseconds, so no
// change clicks; an id is dead to every call as soon as stop() returns, even
// while its fade-out is still sounding.
class Mixer final : public AudioBackend {
public:
    static constexpr int kMaxVoices = 64;
    static constexpr float kMaxPitch = 8.0f;
    static constexpr float kMinPitch = 0.01f;

    explicit Mixer(int outputRate = 48000);

    // The device may settle on another rate than asked for.
    void setOutputRate(int rate);
    int outputRate() const { return rate_; }

    // A full pool gives the slot of the oldest one-shot to the new sound;
    // looping voices are never taken, so a pool full of loops returns NoVoice.
    VoiceId play(const AudioClip* clip, float volume, float pitch, bool loop) override;
    void stop(VoiceId id) override;
    void setPaused(VoiceId id, bool paused) override;
    void setVolume(VoiceId id, float volume) override;
    void setPitch(VoiceId id, float pitch) override;
    bool isPlaying(VoiceId id) const override;
    void setListenerVolume(float volume) override;
    float listenerVolume() const override { return listenerVolume_; }
    void setListenerPaused(bool paused) override;
    bool listenerPaused() const override { return listenerPaused_; }

    void stopAll();
    // Voices still sounding, fading ones included.
    int activeVoices() const;

    // Writes `frames` stereo frames (2 * frames floats), replacing what was there.
    void mix(float* stereoOut, int frames);

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        VoiceId id = NoVoice;     // NoVoice once stopped or finished
        bool active = false;      // still sounding (a stopped voice fades out first)
        bool loop = false;
        bool paused = false;
        double position = 0.0;    // in clip samples
        double rateRatio = 1.0;   // clip rate / output rate
        float volume = 1.0f;      // target
        float gain = 0.0f;        // current, glides to the target
        float pitch = 1.0f;       // target
        float curPitch = 1.0f;    // current, glides to the target
        std::uint64_t started = 0;
    };

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    void mixVoice(Voice& v, float* acc, int frames, bool listenerPaused);
    void updateSmoothing();

    std::array<Voice, kMaxVoices> voices_{};
    std::array<float, 1024> scratch_{};
    int rate_ = 48000;
    std::uint32_t generation_ = 0;
    std::uint64_t playCount_ = 0;
    float listenerVolume_ = 1.0f;
    float listenerGain_ = 1.0f; // current, glides to the target
    bool listenerPaused_ = false;
    float gainStep_ = 0.0f;  // one-pole coefficients per output sample
    float pitchStep_ = 0.0f;
};

} // namespace dl
