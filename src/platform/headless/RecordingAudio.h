#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace dl {

// The silent device of headless runs. It plays nothing but remembers every
// play, so tests can assert what the player would have heard, and it keeps
// time: a one-shot stops being played once advance() has covered its length
// (at its pitch, paused time not counted). Paused voices still count as playing.
class RecordingAudio final : public AudioBackend {
public:
    struct Play {
        VoiceId id = NoVoice;
        std::string clip; // empty for a clip without a name
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        double time = 0.0;      // seconds advanced before the play
        std::uint64_t frame = 0; // advance() calls before the play
    };
    struct VoiceState {
        const AudioClip* clip = nullptr;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        double position = 0.0; // seconds into the clip
    };

    // A long soak run plays a lot; past `maxRecords` the oldest plays are dropped.
    explicit RecordingAudio(std::size_t maxRecords = 100000) : maxRecords_(maxRecords) {}

    VoiceId play(const AudioClip* clip, float volume, float pitch, bool loop) override;
    void stop(VoiceId id) override;
    void setPaused(VoiceId id, bool paused) override;
    void setVolume(VoiceId id, float volume) override;
    void setPitch(VoiceId id, float pitch) override;
    bool isPlaying(VoiceId id) const override;
    void setListenerVolume(float volume) override { listenerVolume_ = volume; }
    float listenerVolume() const override { return listenerVolume_; }
    void setListenerPaused(bool paused) override { listenerPaused_ = paused; }
    bool listenerPaused() const override { return listenerPaused_; }
    bool needsSamples() const override { return false; }

    // Moves the clock on; one call is one frame.
    void advance(double seconds);
    double time() const { return time_; }
    std::uint64_t frame() const { return frame_; }

    const std::deque<Play>& plays() const { return plays_; }
    std::size_t droppedPlays() const { return dropped_; }
    int countPlays(std::string_view clip) const;
    // The most recent play of `clip`, if any.
    const Play* lastPlay(std::string_view clip) const;
    void clearPlays();

    // The live state of a voice, for checks such as "the engine runs at pitch 1.45".
    std::optional<VoiceState> voice(VoiceId id) const;
    int playingCount() const { return int(voices_.size()); }

private:
    struct Live {
        VoiceId id;
        VoiceState state;
    };
    Live* findLive(VoiceId id);
    const Live* findLive(VoiceId id) const;

    std::vector<Live> voices_;
    std::deque<Play> plays_;
    std::size_t maxRecords_;
    std::size_t dropped_ = 0;
    VoiceId nextId_ = 1;
    double time_ = 0.0;
    std::uint64_t frame_ = 0;
    float listenerVolume_ = 1.0f;
    bool listenerPaused_ = false;
};

} // namespace dl
