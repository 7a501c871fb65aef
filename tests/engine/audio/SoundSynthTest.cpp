/*
 * Renders short JSON recipes with SoundSynth and checks the sound by measurement: level by rms and
 * peak, pitch by counting zero crossings, clicks by the size of sample steps. No reference audio
 * is stored, so the expected numbers come from the recipe text and the tolerances absorb edge
 * effects. One test loads the shipped sounds through AudioLibrary instead, and turns their 16-bit
 * samples into floats before measuring. The last tests feed in recipes that must be refused and
 * check the file, field and message of the SynthError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioProbe.h"
#include "engine/audio/SoundSynth.h"

namespace dl {
namespace {

using test::maxStep;
using test::peak;
using test::rms;
using test::zeroCrossingRate;

// The clip is named "probe". A recipe that is refused throws SynthError out of here, which fails
// the calling test.
AudioClip render(const std::string& json) { return SoundSynth::fromText(json, "probe", "probe.json"); }

std::vector<float> slice(const AudioClip& c, double from, double to) {
    // Times are in seconds and the end is exclusive: at 1000 samples a second, 0.25 to 0.5 gives
    // samples 250 to 499. Only the end is clamped to the clip, so the start must lie inside it.
    auto a = std::size_t(from * c.sampleRate), b = std::min(c.samples.size(), std::size_t(to * c.sampleRate));
    return {c.samples.begin() + long(a), c.samples.begin() + long(b)};
}

// The jump across the seam of a loop, against the jumps the sound itself
// makes just before it: a click would stand out from the local signal.
void expectSeamless(const AudioClip& c) {
    const auto& s = c.samples;
    // The check below reads the last 2048 samples, so the clip has to be longer than that. A
    // failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_GT(s.size(), 4096u) << c.name;
    double seam = std::fabs(s.front() - s.back());
    double local = maxStep(s.data() + s.size() - 2048, 2048);
    // The 5% allows for a seam slightly steeper than its surroundings, and the 1e-4 keeps a nearly
    // flat tail from failing on rounding.
    EXPECT_LE(seam, local * 1.05 + 1e-4) << c.name << ": the loop clicks where it repeats";
}

// The library keeps 16-bit samples; the checks below read floats.
AudioClip asFloats(const AudioClip& c) {
    // Copying the whole clip first keeps its name and sample rate, which slice and the failure
    // messages need.
    AudioClip f = c;
    // The integers are converted without scaling here; the division below brings them to the -1 to
    // 1 range, so 32767 becomes 1.0.
    f.samples.assign(c.pcm.begin(), c.pcm.end());
    for (float& x : f.samples) x /= 32767.0f;
    f.pcm.clear();
    return f;
}

// These get the level, peak and length checks. "fire" and "carEngine" stand only in the loop list
// below, so they get the seam and quarter checks but not these.
const char* const kShipped[] = {"engine", "rampLoop", "punch", "kick", "grunt", "hurt", "hit", "crash", "brake",
                                "explosion", "coin", "pickup", "click", "purchase", "missileLaunch", "rotor",
                                "gunshot", "shotgun", "death", "music"};
const char* const kShippedLoops[] = {"engine", "rampLoop", "rotor", "music", "fire", "carEngine"};

TEST(SoundSynth, EveryShippedRecipeLoadsAndSounds) {
    AudioLibrary lib;
    auto report = lib.loadDirectory(AudioLibrary::defaultDirectory());
    for (const auto& e : report.errors) ADD_FAILURE() << e;
    // Holds only if each recipe counted as loaded has an entry of its own in the library.
    EXPECT_EQ(std::size_t(report.loaded), lib.size());
    for (const char* name : kShipped) {
        const AudioClip* held = lib.find(name);
        // ASSERT ends the test at the first missing sound, because the pointer is dereferenced on
        // the next line.
        ASSERT_NE(held, nullptr) << name << " is missing from assets/sounds";
        const AudioClip c = asFloats(*held);
        EXPECT_GT(rms(c.samples), 0.02) << name << " is (nearly) silent";
        EXPECT_LE(peak(c.samples), 1.0) << name;
        EXPECT_GT(c.length(), 0.04f) << name;
    }
    for (const char* name : kShippedLoops) {
        const AudioClip* held = lib.find(name);
        ASSERT_NE(held, nullptr) << name;
        const AudioClip c = asFloats(*held);
        expectSeamless(c);
        // A loop sounds all the way through, not only at its start.
        for (int q = 0; q < 4; ++q)
            EXPECT_GT(rms(slice(c, c.length() * q / 4, c.length() * (q + 1) / 4)), 0.01) << name << " quarter " << q;
    }
    const AudioClip* music = lib.find("music");
    ASSERT_NE(music, nullptr);
    EXPECT_GE(music->length(), 20.0f);
    EXPECT_LE(music->length(), 40.0f);
}

TEST(SoundSynth, OscillatorsSoundAtTheirFrequency) {
    for (const char* wave : {"sine", "square", "saw", "triangle"}) {
        AudioClip c = render(std::string(R"({"duration": 0.5, "voices": [{"wave": ")") + wave +
                             R"(", "freq": 220}]})");
        // Leaves out the first and last 50 ms, so that a fade at either end cannot disturb the
        // count.
        auto body = slice(c, 0.05, 0.45);
        // A plain wave crosses zero twice per cycle, so 220 Hz gives 440 crossings a second. The
        // 3% tolerance accepts about 427 to 453.
        EXPECT_NEAR(zeroCrossingRate(body, c.sampleRate), 440.0, 440.0 * 0.03) << wave;
    }
    // White noise has no pitch and changes sign about every second sample, far more often than the
    // tones above.
    AudioClip noise = render(R"({"duration": 0.5, "voices": [{"wave": "noise"}]})");
    EXPECT_GT(zeroCrossingRate(noise.samples, noise.sampleRate), 10000.0);
}

TEST(SoundSynth, RecipesArePeakNormalised) {
    AudioClip quiet = render(R"({"duration": 0.2, "peak": 0.5, "voices": [{"wave": "sine", "freq": 300, "gain": 0.01}]})");
    // With a gain of 0.01 the sine would peak near 0.01. Normalising lifts it to the recipe's
    // "peak", so the gain of a lone voice does not set the final level.
    EXPECT_NEAR(peak(quiet.samples), 0.5, 1e-3);
}

// A gate of 1 lets each note fill its whole beat, and a release of 0 stops it from ringing into
// the rest that follows.
TEST(SoundSynth, NotesFollowTheirNamesAndTheTempo) {
    // 120 bpm: a beat is half a second.
    AudioClip c = render(R"({"duration": 1.5, "bpm": 120, "voices": [{"wave": "sine", "gate": 1,
        "notes": ["A4:1", "r:1", "A5+A5:1"], "envelope": {"release": 0}}]})");
    // A4 is 440 Hz, so 880 crossings a second. The slices stay 20 ms clear of the note borders at
    // 0.5 and 1.0 s.
    EXPECT_NEAR(zeroCrossingRate(slice(c, 0.02, 0.48), c.sampleRate), 880.0, 20.0);
    EXPECT_LT(rms(slice(c, 0.52, 0.98)), 1e-4) << "the rest is silent";
    // The plus sign joins notes into a chord. Both are A5 at 880 Hz, so the mix still crosses zero
    // like a single tone, 1760 times a second.
    EXPECT_NEAR(zeroCrossingRate(slice(c, 1.02, 1.48), c.sampleRate), 1760.0, 30.0);
}

TEST(SoundSynth, StepsLandOnTheGrid) {
    // One step is a quarter beat: 0.125 s at 120 bpm.
    AudioClip c = render(R"({"duration": 1.0, "bpm": 120, "voices": [{"wave": "noise", "steps": "X...|x...",
        "length": 0.05, "envelope": {"release": 0.01}}]})");
    // The bar sign takes no time: the "x" is the fifth step, so it starts after four steps of
    // 0.125 s, at 0.5 s.
    double loud = rms(slice(c, 0.0, 0.05)), soft = rms(slice(c, 0.5, 0.55));
    EXPECT_GT(loud, 0.05);
    EXPECT_GT(soft, 0.02);
    EXPECT_NEAR(soft / loud, 0.55, 0.1) << "a lower-case step is the soft one";
    // A hit lasts 0.05 s plus 0.01 s of release, so the first is over by 0.06 s and the second by
    // 0.56 s.
    EXPECT_LT(rms(slice(c, 0.1, 0.45)), 1e-4);
    EXPECT_LT(rms(slice(c, 0.6, 1.0)), 1e-4);
}

TEST(SoundSynth, SweepsGlideFromStartToEnd) {
    struct Case {
        // The piece of JSON that completes the voice. A "sweep" counts semitones, so 12 doubles
        // 200 Hz to 400; with "sweepTime" 0.5 the pitch arrives at half the clip and then holds.
        const char* sweep;
        double startHz, endHz;
    } cases[] = {
        {R"("freqEnd": 800, "sweepCurve": "linear")", 200, 800},
        {R"("sweep": 12)", 200, 400},
        {R"("freqEnd": 50, "sweepTime": 0.5)", 200, 50},
    };
    for (const auto& k : cases) {
        AudioClip c = render(std::string(R"({"duration": 1.0, "voices": [{"wave": "sine", "freq": 200, )") + k.sweep +
                             "}]}");
        // Halved because each cycle crosses zero twice.
        double first = zeroCrossingRate(slice(c, 0.0, 0.05), c.sampleRate) / 2;
        double last = zeroCrossingRate(slice(c, 0.9, 0.99), c.sampleRate) / 2;
        // The pitch already moves inside the first window. The linear sweep gains 30 Hz in 50 ms
        // and averages about 215 Hz there, within the 24 Hz that 12% allows.
        EXPECT_NEAR(first, k.startHz, k.startHz * 0.12) << k.sweep;
        // The last window ends just before the clip does. The linear sweep averages about 767 Hz
        // in it, within 48 Hz of 800.
        EXPECT_NEAR(last, k.endHz, k.endHz * 0.06) << k.sweep;
    }
}

TEST(SoundSynth, EnvelopeShapesTheLevel) {
    AudioClip c = render(R"({"duration": 1.0, "voices": [{"wave": "sine", "freq": 500, "length": 0.5,
        "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.2}}]})");
    // The attack peaks at 0.1 s, the decay reaches the sustain level at 0.2 s, and the release
    // runs from 0.5 to 0.7 s. Levels are compared as ratios because normalising changes the
    // absolute ones.
    double rising = rms(slice(c, 0.0, 0.04)), top = rms(slice(c, 0.08, 0.11)), held = rms(slice(c, 0.3, 0.5));
    EXPECT_LT(rising, top * 0.5);
    // The top window also takes in a little of the attack and decay, so it averages just under
    // full level and the ratio comes out slightly above 0.5.
    EXPECT_NEAR(held / top, 0.5, 0.06);
    EXPECT_LT(rms(slice(c, 0.55, 0.6)), held);
    // Exactly zero, not merely quiet: no voice may add anything once its release has ended at 0.7
    // s.
    EXPECT_EQ(rms(slice(c, 0.71, 1.0)), 0.0) << "silent after the release";
}

TEST(SoundSynth, FiltersKeepTheirBand) {
    // Filters white noise and returns its crossing rate, which rises and falls with the
    // frequencies that are left.
    auto zcr = [](const char* filter) {
        AudioClip c = render(std::string(R"({"duration": 0.5, "voices": [{"wave": "noise", "filter": )") + filter +
                             "}]}");
        return zeroCrossingRate(c.samples, c.sampleRate);
    };
    double low = zcr(R"({"type": "lowpass", "cutoff": 400})");
    double band = zcr(R"({"type": "bandpass", "cutoff": 2000, "q": 4})");
    double high = zcr(R"({"type": "highpass", "cutoff": 8000})");
    // A two-pole band pass keeps wide skirts, so white noise still leans high through it.
    EXPECT_LT(low, 1200.0);
    // A pure tone at the 2000 Hz centre would give 4000 crossings a second; the limits leave more
    // room above that than below.
    EXPECT_GT(band, 3500.0);
    EXPECT_LT(band, 7000.0);
    EXPECT_GT(high, 15000.0);
}

TEST(SoundSynth, RenderingIsRepeatable) {
    const std::string recipe = R"({"duration": 0.3, "voices": [{"wave": "noise", "seed": 7},
        {"wave": "saw", "freq": 90, "unison": 3, "detune": 20}]})";
    // The samples are compared for exact equality, so a render may depend on nothing but the
    // recipe, neither the clock nor state left by an earlier render.
    EXPECT_EQ(render(recipe).samples, render(recipe).samples);
    AudioClip other = render(R"({"duration": 0.3, "voices": [{"wave": "noise", "seed": 8},
        {"wave": "saw", "freq": 90, "unison": 3, "detune": 20}]})");
    // Only the noise seed differs between the two recipes, so the difference must come from it.
    EXPECT_NE(render(recipe).samples, other.samples);
}

TEST(SoundSynth, SteadyLoopsSnapToWholeCycles) {
    // 441.3 Hz does not fit half a second (220.65 cycles); the loop plays 221 cycles, 442 Hz, so it joins.
    AudioClip c = render(R"({"duration": 0.5, "loop": true, "voices": [{"wave": "saw", "freq": 441.3},
        {"wave": "noise", "gain": 0.2, "filter": {"type": "lowpass", "cutoff": 300}}]})");
    // Noise has no whole cycle to snap to, so this also checks that the loop joins a voice without
    // a pitch.
    expectSeamless(c);
    AudioClip tone = render(R"({"duration": 0.5, "loop": true, "voices": [{"wave": "sine", "freq": 441.3}]})");
    EXPECT_NEAR(zeroCrossingRate(tone.samples, tone.sampleRate), 2 * 442.0, 3.0);
    EXPECT_NEAR(tone.samples.front(), 0.0, 0.01);
    // Unsnapped, the clip would stop 0.65 of the way through a cycle, where a sine stands at about
    // -0.81 of its peak. Snapped, the last sample is one step short of zero.
    EXPECT_LT(std::fabs(tone.samples.back()), 0.1) << "the last cycle ends where the first begins";
}

TEST(SoundSynth, TimedVoicesInALoopWrapTheirTailsToTheStart) {
    AudioClip c = render(R"({"duration": 1.0, "loop": true, "voices": [
        {"wave": "sine", "freq": 300, "start": 0.9, "length": 0.08, "envelope": {"release": 0.3}}]})");
    // The note is held to 0.98 s and its release lasts until 1.28 s, so the last 0.28 s lands at
    // the start of the loop.
    EXPECT_GT(rms(slice(c, 0.0, 0.1)), 0.01) << "the ringing note carries over into the next repeat";
    // Lies between the end of the wrapped tail at 0.28 s and the start of the note at 0.9 s.
    EXPECT_LT(rms(slice(c, 0.4, 0.85)), 1e-4);
    // The same voice without "loop": whatever would sound after 1.0 s is dropped.
    AudioClip once = render(R"({"duration": 1.0, "voices": [
        {"wave": "sine", "freq": 300, "start": 0.9, "length": 0.08, "envelope": {"release": 0.3}}]})");
    EXPECT_EQ(rms(slice(once, 0.0, 0.85)), 0.0) << "a one-shot does not wrap";
    EXPECT_LT(std::fabs(once.samples.back()), 1e-3) << "a one-shot cut by its duration fades out";
}

TEST(SoundSynth, BadRecipesNameTheFileAndTheField) {
    struct Case {
        const char* json;
        // The path to the faulty value, with voices and notes counted from 0. It is empty when the
        // document as a whole is at fault.
        const char* field;
        // Only a fragment of the message, so the rest of the wording can change without breaking
        // the test.
        const char* problem;
    } cases[] = {
        {R"(not json)", "", "not valid JSON"},
        {R"([1, 2])", "", "expected an object"},
        {R"({"voices": [{"wave": "sine", "freq": 100}]})", "duration", "missing"},
        {R"({"duration": -1, "voices": [{"wave": "sine", "freq": 100}]})", "duration", "between"},
        {R"({"duration": "long", "voices": [{"wave": "sine", "freq": 100}]})", "duration", "expected a number"},
        {R"({"duration": 1, "loop": "yes", "voices": [{"wave": "sine", "freq": 100}]})", "loop", "true or false"},
        {R"({"duration": 1, "loops": true, "voices": [{"wave": "sine", "freq": 100}]})", "loops", "unknown field"},
        {R"({"duration": 1})", "voices", "missing"},
        {R"({"duration": 1, "voices": []})", "voices", "non-empty"},
        {R"({"duration": 1, "voices": [7]})", "voices[0]", "expected an object"},
        {R"({"duration": 1, "voices": [{"freq": 100}]})", "voices[0].wave", "missing"},
        {R"({"duration": 1, "voices": [{"wave": "sawtooth", "freq": 100}]})", "voices[0].wave", "unknown wave"},
        {R"({"duration": 1, "voices": [{"wave": "sine"}]})", "voices[0].freq", "missing"},
        {R"({"duration": 1, "voices": [{"wave": "sine", "freq": 30000}]})", "voices[0].freq", "between"},
        {R"({"duration": 1, "voices": [{"wave": "sine", "freq": 100, "frq": 2}]})", "voices[0].frq", "unknown field"},
        {R"({"duration": 1, "voices": [{"wave": "sine", "freq": 100}, {"wave": "sine", "freq": 100,
            "envelope": {"attack": "fast"}}]})",
         "voices[1].envelope.attack", "expected a number"},
        {R"({"duration": 1, "voices": [{"wave": "noise", "filter": {"type": "notch", "cutoff": 100}}]})",
         "voices[0].filter.type", "unknown filter"},
        {R"({"duration": 1, "voices": [{"wave": "noise", "filter": {"type": "lowpass"}}]})",
         "voices[0].filter.cutoff", "missing"},
        {R"({"duration": 1, "voices": [{"wave": "sine", "notes": ["E2:1", "H2:1"]}]})", "voices[0].notes[1]",
         "bad note \"H2\""},
        {R"({"duration": 1, "voices": [{"wave": "sine", "notes": ["E2:0"]}]})", "voices[0].notes[0]", "bad length"},
        {R"({"duration": 1, "voices": [{"wave": "sine", "notes": ["E2:1"], "freq": 80}]})", "voices[0].freq",
         "pitch from them"},
        {R"({"duration": 1, "voices": [{"wave": "noise", "steps": "X.y."}]})", "voices[0].steps", "unexpected 'y'"},
        {R"({"duration": 1, "voices": [{"wave": "noise", "steps": "X...", "notes": ["E2"]}]})", "voices[0].steps",
         "not both"},
        {R"({"duration": 1, "voices": [{"wave": "sine", "freq": 100, "freqEnd": 50, "sweep": -12}]})",
         "voices[0].sweep", "not both"},
        {R"({"duration": 1, "voices": [{"wave": "sine", "freq": 100, "start": 2}]})", "voices[0].start",
         "after the clip ends"},
        {R"({"duration": 1, "voices": [{"wave": "sine", "freq": 100, "repeat": 2}]})", "voices[0].repeat",
         "notes or steps"},
        {R"({"duration": 1, "voices": [{"wave": "saw", "freq": 100, "unison": 9}]})", "voices[0].unison", "between"},
        {R"({"duration": 1, "voices": [{"wave": "saw", "freq": 100, "unison": 1.5}]})", "voices[0].unison",
         "whole number"},
        {R"({"duration": 1, "echo": {"delay": 0.1, "feedback": 1.2}, "voices": [{"wave": "sine", "freq": 100}]})",
         "echo.feedback", "between"},
        {R"({"duration": 1, "voices": [{"wave": "sine", "freq": 100, "gain": 0}]})", "voices", "silence"},
    };
    for (const auto& k : cases) {
        try {
            SoundSynth::fromText(k.json, "bad", "sounds/bad.json");
            // Reached only if the recipe was accepted. ADD_FAILURE does not stop the loop, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted: " << k.json;
        } catch (const SynthError& e) {
            std::string what = e.what();
            EXPECT_EQ(e.file(), "sounds/bad.json");
            EXPECT_EQ(e.field(), k.field) << what;
            // The message starts with the file, then the field if there is one, as in
            // "sounds/bad.json: voices[0].freq: ".
            std::string prefix = "sounds/bad.json: " + (std::string(k.field).empty() ? "" : std::string(k.field) + ": ");
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a starts-with test.
            EXPECT_EQ(what.rfind(prefix, 0), 0u) << what;
            EXPECT_NE(what.find(k.problem), std::string::npos) << what;
        }
    }
}

TEST(SoundSynth, AnUnreadableFileIsAnError) {
    try {
        // The path is part of the expected message, so whoever sees the error knows which file to
        // look for.
        SoundSynth::fromFile("/nonexistent/dir/nothing.json");
        ADD_FAILURE() << "no error";
    } catch (const SynthError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/nothing.json: cannot be read"), std::string::npos);
    }
}

} // namespace
} // namespace dl
