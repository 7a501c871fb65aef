#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"

namespace dl {

// The sound card, fed by our mixer from SDL's audio thread. Every call from
// the game takes the device lock, so the callback never sees a voice half
// changed; the lock is held only for the few instructions a call needs.
class SdlAudioDevice final : public AudioBackend {
public:
    struct Options {
        int sampleRate = 48000;  // asked for; the device may choose another
        int bufferFrames = 512;  // about 10 ms at 48 kHz
    };

    // Null when there is no usable device (no sound card, no driver, SDL
    // refusing); `error` then says why, for the one log line of a silent run.
    static std::unique_ptr<SdlAudioDevice> open(const Options& options, std::string* error = nullptr);
    static std::unique_ptr<SdlAudioDevice> open(std::string* error = nullptr) { return open(Options{}, error); }
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int sampleRate() const { return sampleRate_; }
    // Driver and buffer, for the log's header.
    std::string describe() const;
    int bufferFrames() const { return bufferFrames_; }
    // Output frames the callback has produced so far.
    long long framesMixed() const;

    VoiceId play(const AudioClip* clip, float volume, float pitch, bool loop) override;
    void stop(VoiceId id) override;
    void setPaused(VoiceId id, bool paused) override;
    void setVolume(VoiceId id, float volume) override;
    void setPitch(VoiceId id, float pitch) override;
    bool isPlaying(VoiceId id) const override;
    void setListenerVolume(float volume) override;
    float listenerVolume() const override;
    void setListenerPaused(bool paused) override;
    bool listenerPaused() const override;

private:
    SdlAudioDevice() = default;
    static void callback(void* self, unsigned char* stream, int len);

    class Lock;
    Mixer mixer_;
    unsigned device_ = 0;
    int sampleRate_ = 0;
    int bufferFrames_ = 0;
    long long framesMixed_ = 0;
};

} // namespace dl
