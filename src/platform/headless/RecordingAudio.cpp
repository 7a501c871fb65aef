/*
 * Simulates playback without sound. play() gives an accepted clip an id, a live voice and a log
 * entry; the setters and stop() look the voice up by id and do nothing once it is gone. advance()
 * moves the clock and the positions and removes finished one-shots. The log is separate from the
 * live voices, so a play stays listed after its voice ends.
 */
#include "platform/headless/RecordingAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"

namespace dl {

namespace {
// Time runs through a clip as the mixer would play it.
double pitchRate(float pitch) {
    // std::clamp would let a NaN through, and the position would then never reach the clip's end.
    if (!std::isfinite(pitch)) return 1.0;
    return std::clamp(pitch, Mixer::kMinPitch, Mixer::kMaxPitch);
}
} // namespace

AudioBackend::VoiceId RecordingAudio::play(const AudioClip* clip, float volume, float pitch, bool loop) {
    // Same refusal as the real mixer, so a test sees what a player would hear.
    if (!clip || clip->frameCount() == 0 || clip->sampleRate <= 0) return NoVoice;
    VoiceId id = nextId_++;
    // When the counter runs into NoVoice it restarts at 1, so no voice gets the id that means
    // failure.
    if (nextId_ == NoVoice) nextId_ = 1;
    voices_.push_back({id, VoiceState{clip, volume, pitch, loop, false, 0.0}});
    // With a limit of 0 nothing is logged and each play counts as dropped, but the voice still
    // lives.
    if (maxRecords_ > 0) {
        if (plays_.size() >= maxRecords_) {
            plays_.pop_front();
            ++dropped_;
        }
        plays_.push_back({id, clip->name, volume, pitch, loop, time_, frame_});
    } else {
        ++dropped_;
    }
    return id;
}

RecordingAudio::Live* RecordingAudio::findLive(VoiceId id) {
    for (Live& l : voices_)
        if (l.id == id) return &l;
    return nullptr;
}

const RecordingAudio::Live* RecordingAudio::findLive(VoiceId id) const {
    return const_cast<RecordingAudio*>(this)->findLive(id);
}

void RecordingAudio::stop(VoiceId id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Live& l) { return l.id == id; });
    if (it != voices_.end()) voices_.erase(it);
}

void RecordingAudio::setPaused(VoiceId id, bool paused) {
    if (Live* l = findLive(id)) l->state.paused = paused;
}

void RecordingAudio::setVolume(VoiceId id, float volume) {
    if (Live* l = findLive(id)) l->state.volume = volume;
}

void RecordingAudio::setPitch(VoiceId id, float pitch) {
    if (Live* l = findLive(id)) l->state.pitch = pitch;
}

bool RecordingAudio::isPlaying(VoiceId id) const { return id != NoVoice && findLive(id) != nullptr; }

void RecordingAudio::advance(double seconds) {
    time_ += seconds;
    ++frame_;
    // The clock and frame count above move even while the listener is paused; voices do not.
    if (listenerPaused_ || seconds <= 0.0) return;
    for (Live& l : voices_)
        if (!l.state.paused) l.state.position += seconds * pitchRate(l.state.pitch);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Live& l) {
                                     return !l.state.loop && l.state.position >= double(l.state.clip->length());
                                 }),
                  voices_.end());
    for (Live& l : voices_)
        if (l.state.loop) {
            // fmod copes with a step longer than the clip: position 4.5 in a loop of 2 seconds
            // becomes 0.5.
            double len = l.state.clip->length();
            if (l.state.position >= len) l.state.position = std::fmod(l.state.position, len);
        }
}

int RecordingAudio::countPlays(std::string_view clip) const {
    return int(std::count_if(plays_.begin(), plays_.end(), [clip](const Play& p) { return p.clip == clip; }));
}

const RecordingAudio::Play* RecordingAudio::lastPlay(std::string_view clip) const {
    // Searches from the newest. The pointer holds until that entry is dropped or cleared.
    for (auto it = plays_.rbegin(); it != plays_.rend(); ++it)
        if (it->clip == clip) return &*it;
    return nullptr;
}

// Live voices play on; just the log and its drop count are reset.
void RecordingAudio::clearPlays() {
    plays_.clear();
    dropped_ = 0;
}

std::optional<RecordingAudio::VoiceState> RecordingAudio::voice(VoiceId id) const {
    if (const Live* l = findLive(id)) return l->state;
    return std::nullopt;
}

} // namespace dl
