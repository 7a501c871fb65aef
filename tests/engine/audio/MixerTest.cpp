/*
 * Feeds synthetic and shipped clips to a Mixer and judges the float frames it writes. No device is
 * involved: time passes only as frames are mixed, so kRate frames are one second. mixLeft moves
 * the mixer on and returns one channel, which the tests measure by level, zero crossings and
 * largest step, or, with a ramp clip, read as a play position. Volume and pitch changes glide, so
 * a stretch is often mixed and dropped before measuring. A voice reads its clip through the
 * pointer given to play, so the clip must outlive its use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioProbe.h"
#include "engine/audio/Mixer.h"

namespace dl {
namespace {

using test::maxStep;
using test::rms;
using test::zeroCrossingRate;

constexpr int kRate = 48000;

// Fills sample i of n with f(i, n). The parameter is a plain function pointer, so a lambda passed
// here cannot capture anything.
AudioClip makeClip(int rate, std::size_t n, float (*f)(std::size_t, std::size_t)) {
    AudioClip c;
    c.name = "probe";
    c.sampleRate = rate;
    c.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) c.samples[i] = f(i, n);
    return c;
}

// Sample i holds 0.8 * i / n, so the output reads back the play position.
AudioClip ramp(int rate = kRate, double seconds = 1.0) {
    // With the defaults there are 48000 samples and sample 24000 holds 0.4. The difference between
    // two output frames divided by 0.8 / n is therefore the playing speed in clip samples per
    // frame.
    return makeClip(rate, std::size_t(rate * seconds), [](std::size_t i, std::size_t n) { return 0.8f * float(i) / n; });
}

// At kRate the tone has an RMS of 0.5 / sqrt(2), about 0.354, and crosses zero 200 times a second.
// The expected values in the tests below come from these two numbers.
AudioClip tone(double seconds, int rate = kRate) {
    // 100 Hz at half scale.
    return makeClip(rate, std::size_t(rate * seconds), [](std::size_t i, std::size_t) {
        return 0.5f * std::sin(6.2831853f * 100.0f * float(i) / float(kRate));
    });
}

// Left channel of `frames` mixed frames; checks the right one matches.
std::vector<float> mixLeft(Mixer& m, int frames) {
    std::vector<float> st(std::size_t(frames) * 2, 123.0f); // garbage the mixer must overwrite
    m.mix(st.data(), frames);
    std::vector<float> left(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // Stereo frames are interleaved: frame i lies at 2 * i for the left and 2 * i + 1 for the
        // right.
        left[std::size_t(i)] = st[std::size_t(2 * i)];
        EXPECT_EQ(st[std::size_t(2 * i)], st[std::size_t(2 * i + 1)]);
    }
    return left;
}

// One library shared by the tests that use real sounds. It is static, so clip pointers from it
// stay valid for the whole run.
const AudioLibrary& shipped() {
    static AudioLibrary lib;
    // The initialiser of a function-local static runs once, on the first call. A recipe that fails
    // to load is thus reported as a failure of whichever test calls first.
    static bool loaded = [] {
        auto report = lib.loadDirectory(AudioLibrary::defaultDirectory());
        for (const auto& e : report.errors) ADD_FAILURE() << e;
        return true;
    }();
    (void)loaded;
    return lib;
}

// Each call uses a new Mixer, so the pitch holds from the first frame and no glide blurs the
// measurement.
double zcrAtPitch(const AudioClip& clip, float pitch) {
    // The same stretch of the clip at every pitch: up to 3 s of it.
    Mixer m(kRate);
    m.play(&clip, 1.0f, pitch, true);
    // Higher pitch uses up the clip faster, so less output is mixed: 3 s of clip at pitch 2 take
    // 1.5 s, at pitch 0.5 they take 6 s.
    double seconds = std::min(3.0, double(clip.length())) / pitch;
    auto out = mixLeft(m, int(seconds * kRate));
    return zeroCrossingRate(out, kRate);
}

TEST(Mixer, EveryShippedSoundIsAudibleAndFollowsPitch) {
    const AudioLibrary& lib = shipped();
    // Without this an empty library would pass, since the loop would check nothing.
    ASSERT_GT(lib.size(), 0u);
    for (const auto& name : lib.names()) {
        const AudioClip* clip = lib.find(name);
        Mixer m(kRate);
        ASSERT_NE(m.play(clip, 1.0f, 1.0f, false), AudioBackend::NoVoice);
        auto out = mixLeft(m, int(std::min(2.0f, clip->length()) * kRate));
        EXPECT_GT(rms(out), 0.01) << name;
        // Pitching up folds the top of noisy sounds back down (linear
        // interpolation does not band-limit), so their rate climbs less than
        // the pitch; it still climbs at every step.
        double half = zcrAtPitch(*clip, 0.5f), base = zcrAtPitch(*clip, 1.0f);
        double up = zcrAtPitch(*clip, 1.5f), twice = zcrAtPitch(*clip, 2.0f);
        // An ideal pitch change would give ratios of 0.5, 1.5 and 2 to the base rate. The limits
        // are looser to leave room for the folding described above.
        EXPECT_LT(half, base * 0.65) << name;
        EXPECT_GT(up, base * 1.15) << name;
        EXPECT_GT(twice, up * 1.05) << name;
        EXPECT_GT(twice, base * 1.3) << name;
    }
}

TEST(Mixer, EngineLoopPitchTracksTheSource) {
    const AudioClip* engine = shipped().find("engine");
    ASSERT_NE(engine, nullptr);
    double base = zcrAtPitch(*engine, 1.0f);
    // The rider's road, boost and slow-motion pitches.
    for (float pitch : {0.4f, 1.2f, 1.45f, 2.0f})
        EXPECT_NEAR(zcrAtPitch(*engine, pitch) / base, pitch, pitch * 0.08) << pitch;
}

TEST(Mixer, PitchChangesGlideIn) {
    AudioClip probe = ramp();
    Mixer m(kRate);
    auto id = m.play(&probe, 1.0f, 1.0f, true);
    mixLeft(m, 480);
    m.setPitch(id, 2.0f);
    // At most 480 + 2 * 12000 = 24480 of the ramp's 48000 samples are used, so the loop does not
    // wrap; a wrap would show up as a large negative step.
    auto out = mixLeft(m, kRate / 4);
    const double unit = 0.8 / double(probe.samples.size()); // output step per sample at pitch 1
    double first = (out[1] - out[0]) / unit;
    double later = (out[kRate / 4 - 1] - out[kRate / 4 - 2]) / unit;
    EXPECT_LT(first, 1.1) << "no jump to the new pitch";
    EXPECT_NEAR(later, 2.0, 0.01) << "the new pitch is reached";
    // Each step must be at least as large as the one before, so the glide rises without overshoot;
    // 1e-6 allows for float rounding.
    for (std::size_t i = 2; i < out.size(); ++i) ASSERT_GE(out[i] - out[i - 1], out[i - 1] - out[i - 2] - 1e-6) << i;
}

TEST(Mixer, ResamplesClipsToTheOutputRate) {
    struct Case {
        int clipRate;
        float pitch;
        int expectFrames; // output frames the 0.1 s clip lasts
    } cases[] = {{22050, 1.0f, 4800}, {48000, 1.0f, 4800}, {96000, 1.0f, 4800}, {48000, 2.0f, 2400}};
    // At 96000 Hz the 0.1 s clip has 9600 samples and two are used per output frame, giving 4800
    // frames. Pitch 2 on a 48000 Hz clip halves its 4800 to 2400.
    for (const auto& k : cases) {
        AudioClip c = tone(0.1, k.clipRate);
        Mixer m(kRate);
        auto id = m.play(&c, 1.0f, k.pitch, false);
        mixLeft(m, k.expectFrames - 8);
        EXPECT_TRUE(m.isPlaying(id)) << k.clipRate << " " << k.pitch;
        // The first block stops 8 frames short of the expected end and this one goes 8 past it, so
        // the length is pinned to within 8 frames either way.
        mixLeft(m, 16);
        EXPECT_FALSE(m.isPlaying(id)) << k.clipRate << " " << k.pitch;
    }
}

TEST(Mixer, InterpolatesBetweenSamples) {
    // At a quarter pitch a ramp must come out as a ramp, not a staircase.
    AudioClip probe = ramp(kRate, 0.5);
    Mixer m(kRate);
    m.play(&probe, 1.0f, 0.25f, false);
    auto out = mixLeft(m, 4000);
    // About 8.3e-6 per frame. Repeating the nearest sample would give three steps of zero and then
    // one four times this size, far outside the 1 % allowed.
    const double expected = 0.25 * 0.8 / double(probe.samples.size());
    for (std::size_t i = 1; i < out.size(); ++i) ASSERT_NEAR(out[i] - out[i - 1], expected, expected * 0.01) << i;
}

TEST(Mixer, LoopsWrapSmoothlyAtAnyPitch) {
    // Five whole cycles of 100 Hz, so the clip repeats without a seam of its own.
    for (int clipRate : {44100, 48000}) {
        AudioClip c;
        c.sampleRate = clipRate;
        // A twentieth of a second: 2205 or 2400 samples, with periods of exactly 441 or 480, so
        // the last sample leads straight into the first.
        c.samples.resize(std::size_t(clipRate / 20));
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            c.samples[i] = 0.5f * std::sin(6.2831853f * 100.0f * float(i) / float(clipRate));
        for (float pitch : {0.3f, 1.0f, 1.37f, 2.9f}) {
            Mixer m(kRate);
            m.play(&c, 1.0f, pitch, true);
            auto out = mixLeft(m, kRate);
            // At pitch 2.9 this is 290 Hz, and the step limit below comes to about 0.02; a bad
            // wrap would exceed it. A sine crosses zero twice per cycle, hence 2 * hz.
            const double hz = 100.0 * pitch;
            // A sine of amplitude 0.5 moves at most 0.5 * 2 pi f / rate per sample.
            EXPECT_LT(maxStep(out.data(), out.size()), 0.5 * 6.2832 * hz / kRate * 1.05) << clipRate << " " << pitch;
            EXPECT_NEAR(zeroCrossingRate(out, kRate), 2 * hz, 2.0) << clipRate << " " << pitch;
        }
    }
}

TEST(Mixer, ListenerVolumeZeroIsSilence) {
    AudioClip t = tone(1.0);
    Mixer m(kRate);
    m.play(&t, 1.0f, 1.0f, true);
    mixLeft(m, 480);
    m.setListenerVolume(0.0f);
    // The getter returns the requested value at once, even though the output has yet to fade.
    EXPECT_EQ(m.listenerVolume(), 0.0f);
    auto fade = mixLeft(m, kRate / 20);
    EXPECT_LT(maxStep(fade.data(), fade.size()), 0.02) << "the listener fades, no click";
    auto quiet = mixLeft(m, kRate / 10);
    // Exactly zero: the fade must reach its target within the 50 ms mixed above, not just come
    // near it.
    EXPECT_EQ(rms(quiet), 0.0);
    m.setListenerVolume(1.0f);
    mixLeft(m, kRate / 20);
    EXPECT_NEAR(rms(mixLeft(m, kRate / 10)), 0.5 / std::sqrt(2.0), 0.01);
}

TEST(Mixer, PausedVoicesAreSilentAndResumeWhereTheyStopped) {
    AudioClip probe = ramp();
    struct Case {
        bool listener;
    } cases[] = {{false}, {true}};
    // Pausing one voice and pausing the listener must give the same result, so both go through the
    // same steps.
    for (const auto& k : cases) {
        Mixer m(kRate);
        auto id = m.play(&probe, 1.0f, 1.0f, false);
        auto before = mixLeft(m, 4800);
        if (k.listener) m.setListenerPaused(true);
        else m.setPaused(id, true);
        // 2400 frames are 50 ms, enough for the fade-out to finish before silence is demanded.
        mixLeft(m, 2400); // fade
        auto held = mixLeft(m, kRate * 2); // longer than the clip: a paused one-shot does not end
        EXPECT_EQ(rms(held), 0.0) << k.listener;
        EXPECT_TRUE(m.isPlaying(id)) << "paused voices still count as playing";
        if (k.listener) m.setListenerPaused(false);
        else m.setPaused(id, false);
        auto after = mixLeft(m, 4800);
        // The voice ran on through its fade-out (under 30 ms), then held still.
        double gap = (after.back() - before.back()) / (0.8 / double(probe.samples.size()));
        // A voice frozen at once would end exactly 4800 clip samples further on. The excess is
        // what it played while fading, at most 0.03 * 48000 = 1440 samples.
        EXPECT_GT(gap, 4800.0) << k.listener;
        EXPECT_LT(gap, 4800.0 + 0.03 * kRate) << k.listener;
    }
}

TEST(Mixer, LoopsKeepPlayingAndOneShotsEnd) {
    AudioClip t = tone(0.1);
    Mixer m(kRate);
    auto once = m.play(&t, 1.0f, 1.0f, false);
    auto loop = m.play(&t, 1.0f, 1.0f, true);
    mixLeft(m, kRate);
    EXPECT_FALSE(m.isPlaying(once));
    EXPECT_TRUE(m.isPlaying(loop));
    EXPECT_EQ(m.activeVoices(), 1);
    // The level of a single tone, so the ended one-shot adds nothing to the loop.
    EXPECT_NEAR(rms(mixLeft(m, kRate / 10)), 0.5 / std::sqrt(2.0), 0.01);
    m.setVolume(once, 0.0f); // a finished id is ignored
    EXPECT_NEAR(rms(mixLeft(m, kRate / 10)), 0.5 / std::sqrt(2.0), 0.01);
}

TEST(Mixer, AClipStillBeingSynthesisedStartsWhenItIsReady) {
    // As the sound library hands it out before its worker is done: length known, no samples yet.
    AudioClip t;
    t.name = "late";
    t.sampleRate = kRate;
    // The stated length is what lets play accept a clip without samples; a clip with neither is
    // refused, as a later test shows.
    t.frames = std::size_t(kRate / 10);
    t.ready = std::make_shared<std::atomic<bool>>(false);
    Mixer m(kRate);
    auto id = m.play(&t, 1.0f, 1.0f, false);
    ASSERT_NE(id, AudioBackend::NoVoice);
    // Twice the clip's length goes by, so a voice that moved on while waiting would already have
    // ended.
    EXPECT_EQ(rms(mixLeft(m, kRate / 5)), 0.0) << "nothing sounds before the samples exist";
    EXPECT_TRUE(m.isPlaying(id)) << "the voice waits at its start";
    // Samples first, then the flag: once ready reads true the mixer may use the samples, so the
    // reverse order would expose an unfinished clip. The voice sees the change because it refers
    // to t itself.
    t.samples = tone(0.1).samples;
    t.ready->store(true);
    auto first = mixLeft(m, kRate / 20);
    EXPECT_NEAR(rms(first), 0.5 / std::sqrt(2.0), 0.02) << "it plays from its start once ready";
    mixLeft(m, kRate / 10);
    EXPECT_FALSE(m.isPlaying(id)) << "and ends after its own length";

    // A clip whose synthesis failed ends its voices instead of reading nothing.
    AudioClip failed = t;
    failed.samples.clear();
    // Looped, so the voice can end only because there are no samples, not by reaching the end of
    // the clip.
    auto dud = m.play(&failed, 1.0f, 1.0f, true);
    mixLeft(m, 64);
    EXPECT_FALSE(m.isPlaying(dud));
}

TEST(Mixer, StopEndsTheIdAtOnceAndFadesWithoutAClick) {
    AudioClip t = tone(1.0);
    Mixer m(kRate);
    auto id = m.play(&t, 1.0f, 1.0f, true);
    // 123 frames are about a quarter of the 480-frame period, so the tone is near its peak and a
    // hard cut would jump by almost 0.5.
    mixLeft(m, 123);
    m.stop(id);
    // The id is dead as soon as stop returns, while the voice behind it still sounds until its
    // fade has been mixed.
    EXPECT_FALSE(m.isPlaying(id));
    auto tail = mixLeft(m, kRate / 20);
    EXPECT_LT(maxStep(tail.data(), tail.size()), 0.02);
    EXPECT_EQ(tail.back(), 0.0f);
    EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, VolumeChangesGlide) {
    AudioClip t = tone(1.0);
    Mixer m(kRate);
    auto id = m.play(&t, 1.0f, 1.0f, true);
    // 600 frames are one and a quarter periods, so the volume changes at the peak of the tone,
    // where a sudden change would be largest.
    mixLeft(m, 600);
    m.setVolume(id, 0.0f);
    auto down = mixLeft(m, 2400);
    m.setVolume(id, 1.0f);
    auto up = mixLeft(m, 2400);
    // A 100 Hz tone at half scale moves at most 0.0066 per sample by itself.
    EXPECT_LT(maxStep(down.data(), down.size()), 0.02);
    EXPECT_LT(maxStep(up.data(), up.size()), 0.02);
    m.setVolume(id, 0.5f);
    mixLeft(m, 4800);
    // Half volume on the half-scale tone: 0.5 * 0.5 / sqrt(2), about 0.177.
    EXPECT_NEAR(rms(mixLeft(m, 4800)), 0.25 / std::sqrt(2.0), 0.005);
}

TEST(Mixer, SoftClipsLoudMixesAndLeavesQuietOnesAlone) {
    AudioClip dc = makeClip(kRate, 4800, [](std::size_t, std::size_t) { return 0.9f; });
    Mixer m(kRate);
    // The sum is 16 * 0.9 = 14.4, which must be pressed to just under or at full scale.
    for (int i = 0; i < 16; ++i) m.play(&dc, 1.0f, 1.0f, true);
    for (float y : mixLeft(m, 2000)) {
        ASSERT_LE(y, 1.0f);
        ASSERT_GT(y, 0.99f);
    }
    AudioClip half = makeClip(kRate, 4800, [](std::size_t, std::size_t) { return 0.5f; });
    Mixer quiet(kRate);
    quiet.play(&half, 1.0f, 1.0f, true);
    // Exact equality from the first frame: the clipping curve leaves this level untouched, and a
    // new voice starts at full gain with no fade-in.
    for (float y : mixLeft(quiet, 2000)) ASSERT_EQ(y, 0.5f);
}

TEST(Mixer, APoolOfLoopsIsNeverRaided) {
    AudioClip t = tone(0.2);
    Mixer m(kRate);
    std::vector<AudioBackend::VoiceId> ids;
    // The loops are nearly silent and still keep their slots; being quieter than the new sound
    // does not make a voice replaceable.
    for (int i = 0; i < Mixer::kMaxVoices; ++i) ids.push_back(m.play(&t, 0.01f, 1.0f, true));
    for (auto id : ids) ASSERT_NE(id, AudioBackend::NoVoice);
    EXPECT_EQ(m.play(&t, 1.0f, 1.0f, false), AudioBackend::NoVoice);
    // Nothing is mixed between stop and the next play, so this voice is still fading when its slot
    // is taken over.
    m.stop(ids[10]);
    auto fresh = m.play(&t, 1.0f, 1.0f, false);
    EXPECT_NE(fresh, AudioBackend::NoVoice) << "a fading voice gives way";
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(m.isPlaying(ids[i]), i != 10) << i;
}

TEST(Mixer, AFullPoolGivesTheOldestOneShotToANewSound) {
    AudioClip t = tone(0.5);
    Mixer m(kRate);
    std::vector<AudioBackend::VoiceId> ids;
    auto loop = m.play(&t, 1.0f, 1.0f, true);
    // Counting from 1 because the loop holds one slot; together they fill the pool exactly. The
    // loop is the oldest voice of all, yet the oldest one-shot is what gives way.
    for (int i = 1; i < Mixer::kMaxVoices; ++i) ids.push_back(m.play(&t, 1.0f, 1.0f, false));
    auto newest = m.play(&t, 1.0f, 1.0f, false);
    ASSERT_NE(newest, AudioBackend::NoVoice);
    EXPECT_TRUE(m.isPlaying(loop));
    EXPECT_FALSE(m.isPlaying(ids.front())) << "the oldest one-shot made room";
    EXPECT_TRUE(m.isPlaying(ids[1]));
    EXPECT_NE(newest, ids.front()) << "a reused slot gets a fresh id";
    m.stop(ids.front()); // the stale id must not touch the new voice
    EXPECT_TRUE(m.isPlaying(newest));
}

TEST(Mixer, BadArgumentsAreHarmless) {
    Mixer m(kRate);
    AudioClip empty;
    EXPECT_EQ(m.play(nullptr, 1.0f, 1.0f, false), AudioBackend::NoVoice);
    EXPECT_EQ(m.play(&empty, 1.0f, 1.0f, false), AudioBackend::NoVoice);
    m.stop(AudioBackend::NoVoice);
    // Ids this mixer has not handed out; stop and setPitch must ignore them.
    m.stop(12345);
    m.setPitch(999, 3.0f);
    EXPECT_FALSE(m.isPlaying(AudioBackend::NoVoice));
    EXPECT_EQ(rms(mixLeft(m, 100)), 0.0) << "nothing playing writes silence";

    AudioClip t = tone(1.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float volume, pitch;
        // expectZcr also picks the check: below zero demands silence, above 10 compares level and
        // rate, and a small value only sets an upper limit on the rate.
        double expectRms, expectZcr;
    } cases[] = {
        {nan, 1.0f, 0.0, -1},                      // a NaN volume is silence
        {-1.0f, 1.0f, 0.0, -1},                    // below zero is zero
        {5.0f, 1.0f, 0.5 / std::sqrt(2.0), 200},   // above one is one
        {1.0f, nan, 0.5 / std::sqrt(2.0), 200},    // a NaN pitch plays at 1
        {1.0f, -3.0f, 0.5 / std::sqrt(2.0), 2},    // a negative pitch crawls at the minimum
    };
    for (const auto& k : cases) {
        Mixer one(kRate);
        one.play(&t, k.volume, k.pitch, true);
        // Half a second holds 50 whole cycles of the tone, so the RMS is not skewed by a partial
        // one.
        auto out = mixLeft(one, kRate / 2);
        bool finite = true;
        for (float y : out) finite = finite && std::isfinite(y);
        EXPECT_TRUE(finite);
        if (k.expectZcr < 0) {
            EXPECT_EQ(rms(out), 0.0) << k.volume;
        } else if (k.expectZcr > 10) {
            EXPECT_NEAR(rms(out), k.expectRms, 0.01) << k.volume << " " << k.pitch;
            EXPECT_NEAR(zeroCrossingRate(out, kRate), k.expectZcr, 4.0) << k.volume << " " << k.pitch;
        } else {
            // One crossing in half a second counts as about 2 per second and two as about 4, so a
            // limit of 3 allows at most one.
            EXPECT_LT(zeroCrossingRate(out, kRate), k.expectZcr + 1) << k.pitch;
        }
    }
}

TEST(Mixer, LongBlocksMixLikeShortOnes) {
    const AudioLibrary& lib = shipped();
    const AudioClip* a = lib.find("engine");
    const AudioClip* b = lib.find("explosion");
    ASSERT_TRUE(a && b);
    Mixer one(44100), many(44100);
    for (Mixer* m : {&one, &many}) {
        auto id = m->play(a, 0.7f, 1.3f, true);
        m->play(b, 1.0f, 0.8f, false);
        // Set before the first mix, so the glide from 1.3 to 0.9 runs inside the compared output
        // and must not depend on where blocks end.
        m->setPitch(id, 0.9f);
    }
    std::vector<float> big(2 * 5000), small(2 * 5000);
    one.mix(big.data(), 5000);
    // Two floats per frame, so block i starts at float 2000 * i; the five blocks fill the same
    // 5000 frames.
    for (int i = 0; i < 5; ++i) many.mix(small.data() + 2 * 1000 * i, 1000);
    // Compared for exact equality, so positions and glides must carry over between calls without
    // any rounding tied to the block size.
    EXPECT_EQ(big, small);
}

TEST(Mixer, FollowsAChangedOutputRate) {
    AudioClip t = tone(0.1, 48000);
    Mixer m(48000);
    auto id = m.play(&t, 1.0f, 1.0f, false);
    // Changed while the voice is live: the clip's 4800 samples now last 2400 output frames, and
    // the checks fall at 2390 and 2410.
    m.setOutputRate(24000);
    EXPECT_EQ(m.outputRate(), 24000);
    mixLeft(m, 2390);
    EXPECT_TRUE(m.isPlaying(id));
    mixLeft(m, 20);
    EXPECT_FALSE(m.isPlaying(id));
}

// The library keeps 16-bit samples: they play as their float originals do,
// to within one step of 16 bits, at any pitch, looped or not.
TEST(Mixer, SixteenBitSamplesPlayAsTheirFloatOriginals) {
    for (float pitch : {1.0f, 0.7f, 1.9f}) {
        for (bool loop : {false, true}) {
            // 0.05 s at 22050 Hz, so each case also resamples. Even at pitch 0.7 the clip lasts
            // about 3430 output frames, so the 4000 mixed below take in the loop's wrap or the
            // one-shot's end.
            AudioClip f = tone(0.05, 22050);
            AudioClip s = f;
            AudioLibrary::toPcm16(s);
            // The conversion empties the float samples, and the frame count has to stay the same
            // without them.
            ASSERT_TRUE(s.samples.empty());
            ASSERT_EQ(s.frameCount(), f.frameCount());
            Mixer a(kRate), b(kRate);
            a.play(&f, 0.9f, pitch, loop);
            b.play(&s, 0.9f, pitch, loop);
            auto x = mixLeft(a, 4000), y = mixLeft(b, 4000);
            for (std::size_t i = 0; i < x.size(); ++i)
                ASSERT_NEAR(x[i], y[i], 2.0 / 32768.0) << "pitch " << pitch << " loop " << loop << " at " << i;
            // Both versions must also agree on whether the voice has ended, not only on what it
            // sounded like.
            EXPECT_EQ(a.activeVoices(), b.activeVoices());
        }
    }
}


} // namespace
} // namespace dl
