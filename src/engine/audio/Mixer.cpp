/*
 * Mixes a fixed pool of voices into one mono block at a time, then applies the listener volume and
 * a soft limiter and writes the result to both stereo channels. Control calls set targets and
 * flags on a voice; the audible change happens in mix(), where gain and pitch glide sample by
 * sample. A voice has two states to keep apart: its id says whether callers can still reach it,
 * and active says whether it occupies its slot. Stopping clears the id first, and mixVoice() frees
 * the slot once the fade is over.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace dl {

namespace {

// Time constants, not full durations: a glide covers about 63% of the way in one. At 48000 Hz this
// is 144 samples, and a fade from 1 down to kSilent takes about 9.2 of them, or 28 ms.
constexpr float kGainTime = 0.003f;   // seconds: volume, pause and stop fades
constexpr float kPitchTime = 0.02f;   // seconds: pitch glides
constexpr float kSilent = 1e-4f;      // a fading voice below this is done
// The low 6 bits of an id hold the slot, enough for 64 voices, and the other 26 hold a generation
// count.
constexpr std::uint32_t kSlotBits = 6;
static_assert((1 << kSlotBits) >= Mixer::kMaxVoices);

float sanitize(float v, float lo, float hi, float fallback) {
    // Tested before the clamp, because std::clamp lets a NaN through.
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, lo, hi);
}

// Linear up to the knee, then a tanh shoulder that never passes 1.
inline float softClip(float x) {
    constexpr float knee = 0.8f;
    float a = std::fabs(x);
    if (a <= knee) return x;
    // Meets the straight part with the same value and slope, so the knee adds no corner. An input
    // of 1.0 comes out as about 0.95.
    float y = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return x < 0.0f ? -y : y;
}

struct Glide {
    float gain, pitch, gainStep, pitchStep; // targets and one-pole coefficients
};

// Adds one voice into `acc`; float or 16-bit samples, `unit` scales them to
// [-1, 1]. True when a one-shot ran off its end.
template <class Sample>
bool run(const Sample* s, std::size_t n, float unit, bool loop, double ratio, bool held, const Glide& to, float* acc,
         int frames, float& g, float& p, double& pos) {
    const double len = double(n);
    const float target = to.gain, tp = to.pitch;
    const bool gliding = g != target || p != tp;
    int i = 0;
    while (i < frames) {
        if (!gliding) {
            // Steady voice: run without edge checks up to the clip's last sample.
            const double step = ratio * double(p);
            // Counts the steps for which the next sample i0 + 1 surely exists. With 100 samples,
            // position 96.5 and step 1, room is 2.5, so two frames run here, at 96.5 and 97.5; the
            // checked code below does the next one. The step is above zero because play() rejects
            // clips without a positive rate and pitch is at least 0.01.
            const double room = (len - 1.0 - pos) / step;
            const int safe = room > 0.0 ? int(std::min(double(frames - i), std::floor(room))) : 0;
            const float gu = g * unit;
            for (const int end = i + safe; i < end; ++i) {
                const std::size_t i0 = std::size_t(pos);
                const float frac = float(pos - double(i0));
                const float a = float(s[i0]);
                acc[i] += (a + (float(s[i0 + 1]) - a) * frac) * gu;
                pos += step;
            }
            if (i >= frames) break;
        } else {
            // Each frame closes a fixed fraction of the remaining distance, so the value nears its
            // target without overshooting.
            g += (target - g) * to.gainStep;
            p += (tp - p) * to.pitchStep;
            if (held && g <= kSilent) break; // faded out: hold the place from here
        }
        const std::size_t i0 = std::size_t(pos);
        const float frac = float(pos - double(i0));
        const float a = float(s[i0]);
        // Past the last sample a loop blends into its first one, which keeps the seam smooth, and
        // a one-shot blends towards zero.
        const float b = i0 + 1 < n ? float(s[i0 + 1]) : (loop ? float(s[0]) : 0.0f);
        acc[i] += (a + (b - a) * frac) * (g * unit);
        ++i;
        pos += ratio * double(p);
        if (pos >= len) {
            if (loop) {
                // A remainder and not a single subtraction, as one step can be longer than a very
                // short clip. With 100 samples, 103.5 wraps to 3.5.
                pos = std::fmod(pos, len);
            } else {
                return true;
            }
        }
    }
    return false;
}

} // namespace

Mixer::Mixer(int outputRate) { setOutputRate(outputRate); }

void Mixer::setOutputRate(int rate) {
    rate_ = rate > 0 ? rate : 48000;
    gainStep_ = 1.0f - std::exp(-1.0f / (kGainTime * float(rate_)));
    pitchStep_ = 1.0f - std::exp(-1.0f / (kPitchTime * float(rate_)));
    // Sounding voices need the new ratio too, or they would change pitch with the device rate. A
    // 24000 Hz clip on 48000 Hz output advances half a sample per frame.
    for (Voice& v : voices_)
        if (v.active) v.rateRatio = double(v.clip->sampleRate) / double(rate_);
}

Mixer::Voice* Mixer::find(VoiceId id) {
    if (id == NoVoice) return nullptr;
    Voice& v = voices_[id & ((1u << kSlotBits) - 1)];
    // An id kept from an earlier sound fails here once its slot is reused. Generation 3 in slot 5
    // gives id 197; the next sound in that slot has another generation, so 197 finds nothing.
    return v.active && v.id == id ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

AudioBackend::VoiceId Mixer::play(const AudioClip* clip, float volume, float pitch, bool loop) {
    if (!clip || clip->frameCount() == 0 || clip->sampleRate <= 0) return NoVoice;
    int slot = -1;
    for (int i = 0; i < kMaxVoices && slot < 0; ++i)
        if (!voices_[i].active) slot = i;
    if (slot < 0) {
        // Take a voice that is only fading out, else the oldest one-shot.
        std::uint64_t oldest = ~std::uint64_t(0);
        for (int i = 0; i < kMaxVoices; ++i) {
            const Voice& v = voices_[i];
            // All slots are active at this point, so a cleared id means a fade-out. Taking it, or
            // a one-shot, cuts the sound short without the rest of a fade.
            if (v.id == NoVoice) {
                slot = i;
                break;
            }
            if (!v.loop && v.started < oldest) {
                oldest = v.started;
                slot = i;
            }
        }
        if (slot < 0) return NoVoice;
    }
    // Wraps before the shift would lose bits, and skips 0, so ids start at 64.
    if (++generation_ >= (1u << (32 - kSlotBits))) generation_ = 1;
    Voice& v = voices_[slot];
    v.clip = clip;
    v.id = (generation_ << kSlotBits) | std::uint32_t(slot);
    v.active = true;
    v.loop = loop;
    v.paused = false;
    v.position = 0.0;
    v.rateRatio = double(clip->sampleRate) / double(rate_);
    v.volume = sanitize(volume, 0.0f, 1.0f, 0.0f);
    v.gain = v.volume; // clips carry their own attack; a fade-in would dull it
    v.pitch = sanitize(pitch, kMinPitch, kMaxPitch, 1.0f);
    v.curPitch = v.pitch;
    // A separate count that orders voices by age; ids cannot, since their generation wraps.
    v.started = ++playCount_;
    return v.id;
}

void Mixer::stop(VoiceId id) {
    if (Voice* v = find(id)) v->id = NoVoice; // fades out in mix(), then frees the slot
}

void Mixer::setPaused(VoiceId id, bool paused) {
    if (Voice* v = find(id)) v->paused = paused;
}

void Mixer::setVolume(VoiceId id, float volume) {
    if (Voice* v = find(id)) v->volume = sanitize(volume, 0.0f, 1.0f, v->volume);
}

void Mixer::setPitch(VoiceId id, float pitch) {
    if (Voice* v = find(id)) v->pitch = sanitize(pitch, kMinPitch, kMaxPitch, v->pitch);
}

bool Mixer::isPlaying(VoiceId id) const { return find(id) != nullptr; }

void Mixer::setListenerVolume(float volume) { listenerVolume_ = sanitize(volume, 0.0f, 1.0f, listenerVolume_); }

void Mixer::setListenerPaused(bool paused) { listenerPaused_ = paused; }

void Mixer::stopAll() {
    for (Voice& v : voices_) v.id = NoVoice;
}

int Mixer::activeVoices() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.active ? 1 : 0;
    return n;
}

void Mixer::mixVoice(Voice& v, float* acc, int frames, bool listenerPaused) {
    const bool stopping = v.id == NoVoice;
    const bool held = stopping || v.paused || listenerPaused;
    // Pausing, stopping and a paused listener are all the same fade to zero. Leaving the pause
    // makes the voice's own volume the target again.
    const float target = held ? 0.0f : v.volume;
    float g = v.gain;
    if (held && g <= kSilent) {
        // Paused voices hold their place; stopped ones are done.
        v.gain = 0.0f;
        if (stopping) v.active = false;
        return;
    }
    // Must come before any look at the samples, which a library worker may still be writing.
    if (!v.clip->samplesReady()) {
        // Still being synthesised: the voice waits at its start and sounds once the clip is there.
        if (stopping) v.active = false;
        return;
    }
    const AudioClip& c = *v.clip;
    const std::size_t n = c.pcm.empty() ? c.samples.size() : c.pcm.size();
    // Reached when a clip is marked ready without samples, as after a failed background render;
    // the voice ends here and its slot becomes free.
    if (n == 0) {
        v.active = false;
        v.id = NoVoice;
        return;
    }
    float p = v.curPitch;
    double pos = v.position;
    const Glide glide{target, v.pitch, gainStep_, pitchStep_};
    const bool finished =
        c.pcm.empty() ? run(c.samples.data(), n, 1.0f, v.loop, v.rateRatio, held, glide, acc, frames, g, p, pos)
                      : run(c.pcm.data(), n, 1.0f / 32768.0f, v.loop, v.rateRatio, held, glide, acc, frames, g, p, pos);
    const float tp = v.pitch;
    // A glide only creeps towards its target. Snapping the last bit makes the values equal, which
    // lets run() take its fast path from the next block on.
    if (std::fabs(g - target) < kSilent) g = target;
    if (std::fabs(p - tp) < 1e-5f) p = tp;
    v.gain = g;
    v.curPitch = p;
    v.position = pos;
    // A paused voice at zero gain stays active with its id, so it can resume; one that ended or
    // was stopped gives up its slot.
    if (finished || (stopping && g <= kSilent)) {
        v.active = false;
        v.id = NoVoice;
    }
}

void Mixer::mix(float* stereoOut, int frames) {
    const int chunk = int(scratch_.size());
    // Works through the request in pieces of the scratch size, so any length fits without
    // allocation: 2500 frames run as 1024, 1024 and 452.
    for (int done = 0; done < frames; done += chunk) {
        const int count = std::min(chunk, frames - done);
        float* acc = scratch_.data();
        std::fill(acc, acc + count, 0.0f);
        for (Voice& v : voices_)
            if (v.active) mixVoice(v, acc, count, listenerPaused_);
        float* out = stereoOut + 2 * done;
        const float target = listenerVolume_;
        float g = listenerGain_;
        for (int i = 0; i < count; ++i) {
            g += (target - g) * gainStep_;
            // Limited after summing and after the listener gain, so loud voices that add up bend
            // smoothly towards 1 instead of clipping hard.
            const float y = softClip(acc[i] * g);
            out[2 * i] = y;
            out[2 * i + 1] = y;
        }
        listenerGain_ = std::fabs(g - target) < kSilent ? target : g;
    }
}

} // namespace dl
