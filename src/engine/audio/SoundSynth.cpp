/*
 * Turns a JSON recipe into a single-channel audio clip. Parsing comes first: a Reader checks
 * fields and throws SynthError with the path of the bad one, while notes, step patterns and plain
 * voices are all reduced to lists of timed hits in seconds. Rendering then adds each hit to one
 * mix buffer, runs the master drive, filter and echo over it, and scales the result to the wanted
 * peak. Looped clips take extra care at the seam: tails wrap round, steady voices are cross-faded,
 * and the effects run over several periods. Randomness comes from seeds in the recipe.
 */
#include "engine/audio/SoundSynth.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/JsonText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace dl {

// The base class is built before the members, so the message still reads file and field before
// they are moved from. An empty field drops its part of the message, which is how faults of the
// whole document are reported.
SynthError::SynthError(std::string file, std::string field, const std::string& problem)
    : std::runtime_error(file + ": " + (field.empty() ? std::string() : field + ": ") + problem),
      file_(std::move(file)), field_(std::move(field)) {}

namespace {

using json = nlohmann::json;
constexpr double kTwoPi = 6.283185307179586;

// Limits that keep a mistyped recipe from stalling start-up.
constexpr double kMaxDuration = 120.0;
// The error text in parseRecipe spells this number out, so change both together.
constexpr std::size_t kMaxVoices = 64;
// Compared with the expanded list: a chord counts once per note and repeats multiply, while rests
// and silent steps add nothing. 16 sounding steps repeated 1000 times make 16000 hits, which still
// fits.
constexpr std::size_t kMaxHitsPerVoice = 20000;

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

// Cutoffs are in Hz and the sweep time in seconds. Negative values mark fields the recipe left
// out; parseFilter's ranges accept no negative number, so the two cannot be confused.
struct FilterSpec {
    FilterType type = FilterType::None;
    float cutoff = 1000.0f;
    float cutoffEnd = -1.0f; // < 0: no sweep
    float time = -1.0f;      // sweep time; < 0: the gate length
    // 1/sqrt(2), the value at which a second-order low-pass is flat with no bump at the cutoff.
    float q = 0.7071f;
};

// Attack, decay and release are seconds; sustain is a level from 0 to 1. The release runs after
// the gate has ended, so a hit sounds for longer than its length.
struct Envelope {
    float attack = 0.002f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.01f;
};

// Rate is in Hz, but the unit of depth depends on the use: semitones either way for vibrato, and
// for tremolo the share of the level lost at the lowest point.
struct Lfo {
    float rate = 0.0f;
    float depth = 0.0f;
};

// One gated copy of a voice.
struct Hit {
    // Seconds from the start of the clip. In a loop it may lie past the end, and render folds it
    // back.
    double start = 0.0;
    double length = 0.0;
    float freq = 0.0f;
    float gain = 1.0f;
};

struct Voice {
    Wave wave = Wave::Sine;
    // Kept as a ratio, not in Hz, so that one sweep fits every note of a sequence whatever its
    // pitch.
    float sweepRatio = 1.0f; // end frequency / start frequency
    // Below 0 the sweep lasts as long as the gate of each hit.
    float sweepTime = -1.0f;
    bool expSweep = true;
    float duty = 0.5f;
    Lfo vibrato;
    Lfo tremolo;
    // At most 8, the size of the fixed array in renderHit; raise both limits together.
    int unison = 1;
    // Whole spread in cents from the lowest copy to the highest, not the distance between
    // neighbours.
    float detune = 0.0f;
    float gain = 1.0f;
    float drive = 0.0f;
    // Feeds both the noise and the starting phases of unison copies, so the same recipe gives the
    // same random sequence each time.
    std::uint32_t seed = 1;
    Envelope env;
    FilterSpec filter;
    std::vector<Hit> hits;
    bool steady = false; // covers the whole clip; looped by cross-fading
};

struct Echo {
    float delay = 0.0f;
    float feedback = 0.0f;
    float mix = 0.0f;
    float damp = 0.3f; // high frequencies lost per repeat, 0..1
};

struct Recipe {
    double duration = 0.0;
    int rate = SoundSynth::kDefaultSampleRate;
    bool loop = false;
    float bpm = 120.0f;
    float peak = 0.8f;
    float drive = 0.0f;
    FilterSpec filter;
    Echo echo;
    std::vector<Voice> voices;
};

// ---------------------------------------------------------------- parsing

std::string describe(const json& v) {
    // The text may come from a large nested value; 37 characters plus three dots keep the message
    // part at 40.
    std::string s = v.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

std::string join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// Typed access to JSON fields. Any mismatch ends in fail(), so parsing code can use a returned
// value without checking it again. It holds just the source name for messages, and one instance
// serves the whole parse.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // Being noreturn matters: callers go straight on after a failed check, for instance reading an
    // optional they have just found empty.
    [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
        throw SynthError(file_, field, problem);
    }

    void requireObject(const json& v, const std::string& path) const {
        if (!v.is_object()) fail(path, "expected an object, got " + describe(v));
    }

    // Turns a misspelt optional field into an error; otherwise the default would be used with no
    // sign that the setting was ignored.
    void onlyKeys(const json& obj, const std::string& path, std::initializer_list<const char*> keys) const {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; });
            if (!known) fail(join(path, it.key()), "unknown field");
        }
    }

    // The default is returned without a range check. Callers rely on this to pass markers such as
    // -1 that lie outside lo..hi and so mean "not given".
    float number(const json& obj, const char* key, const std::string& path, float def, double lo, double hi) const {
        if (!obj.contains(key)) return def;
        return numberValue(obj.at(key), join(path, key), lo, hi);
    }

    float requiredNumber(const json& obj, const char* key, const std::string& path, double lo, double hi) const {
        if (!obj.contains(key)) fail(join(path, key), "missing");
        return numberValue(obj.at(key), join(path, key), lo, hi);
    }

    float numberValue(const json& v, const std::string& field, double lo, double hi) const {
        if (!v.is_number()) fail(field, "expected a number, got " + describe(v));
        double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) {
            std::ostringstream s;
            s << "must be between " << lo << " and " << hi << ", got " << describe(v);
            fail(field, s.str());
        }
        return float(d);
    }

    // A value written as 3.0 is a floating-point number in JSON terms and is refused, even though
    // it is whole.
    int integer(const json& obj, const char* key, const std::string& path, int def, int lo, int hi) const {
        if (!obj.contains(key)) return def;
        const json& v = obj.at(key);
        std::string field = join(path, key);
        if (!v.is_number_integer()) fail(field, "expected a whole number, got " + describe(v));
        // 2^64-1 arrives unsigned and would read back as -1.
        long long n = v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT64_MAX) ? INT64_MAX
                                                                                              : v.get<long long>();
        if (n < lo || n > hi) {
            std::ostringstream s;
            s << "must be between " << lo << " and " << hi << ", got " << n;
            fail(field, s.str());
        }
        return int(n);
    }

    bool boolean(const json& obj, const char* key, const std::string& path, bool def) const {
        if (!obj.contains(key)) return def;
        const json& v = obj.at(key);
        if (!v.is_boolean()) fail(join(path, key), "expected true or false, got " + describe(v));
        return v.get<bool>();
    }

    // Has no default: callers check that the key exists first, because at() would otherwise throw
    // the JSON library's own exception instead of a SynthError.
    std::string string(const json& obj, const char* key, const std::string& path) const {
        const json& v = obj.at(key);
        if (!v.is_string()) fail(join(path, key), "expected a string, got " + describe(v));
        return v.get<std::string>();
    }

private:
    std::string file_;
};

FilterSpec parseFilter(const Reader& r, const json& v, const std::string& path, int rate) {
    r.requireObject(v, path);
    r.onlyKeys(v, path, {"type", "cutoff", "cutoffEnd", "time", "q"});
    FilterSpec f;
    if (!v.contains("type")) r.fail(join(path, "type"), "missing (lowpass, highpass or bandpass)");
    std::string type = r.string(v, "type", path);
    if (type == "lowpass") f.type = FilterType::Lowpass;
    else if (type == "highpass") f.type = FilterType::Highpass;
    else if (type == "bandpass") f.type = FilterType::Bandpass;
    else r.fail(join(path, "type"), "unknown filter \"" + type + "\" (lowpass, highpass or bandpass)");
    // Stays just under half the sample rate, e.g. 21609 Hz at 44100. Beyond half, the sine in
    // Biquad::set turns negative and the filter would become unstable.
    double nyquist = rate * 0.49;
    f.cutoff = r.requiredNumber(v, "cutoff", path, 10.0, nyquist);
    f.cutoffEnd = r.number(v, "cutoffEnd", path, -1.0f, 10.0, nyquist);
    f.time = r.number(v, "time", path, -1.0f, 0.001, kMaxDuration);
    f.q = r.number(v, "q", path, 0.7071f, 0.1, 30.0);
    return f;
}

// The caller picks the greatest depth because the unit differs: 24 semitones for vibrato, 1.0 for
// tremolo.
Lfo parseLfo(const Reader& r, const json& v, const std::string& path, double maxDepth) {
    r.requireObject(v, path);
    r.onlyKeys(v, path, {"rate", "depth"});
    Lfo l;
    l.rate = r.requiredNumber(v, "rate", path, 0.0, 100.0);
    l.depth = r.requiredNumber(v, "depth", path, 0.0, maxDepth);
    return l;
}

// "E2", "F#3", "Bb4", "C-1" -> Hz.
std::optional<float> noteFrequency(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // Semitones above C, indexed from the letter A. Octaves start at C, which is why A and B hold
    // the largest values.
    static constexpr int kSemis[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    char letter = name[0];
    // Just the first letter is folded to upper case, so a 'b' in second place still means flat:
    // "bb4" reads as B flat.
    if (letter >= 'a' && letter <= 'g') letter = char(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semi = kSemis[letter - 'A'];
    std::size_t i = 1;
    if (i < name.size() && name[i] == '#') {
        ++semi;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        // May drop to -1, and a sharp may reach 12. Both carry over in the sum below: Cb4 gives 12
        // * 5 - 1 = 59, the same key as B3.
        --semi;
        ++i;
    }
    std::string_view oct = name.substr(i);
    if (oct.empty() || oct.size() > 2) return std::nullopt;
    int sign = 1;
    if (oct[0] == '-') {
        sign = -1;
        oct.remove_prefix(1);
    }
    // One digit must be left once the sign is gone, so "E", "E-" and "E12" are all refused.
    if (oct.size() != 1 || oct[0] < '0' || oct[0] > '9') return std::nullopt;
    int octave = sign * (oct[0] - '0');
    int midi = 12 * (octave + 1) + semi;
    // Equal temperament around A4 = key 69 = 440 Hz. E2 is 12 * 3 + 4 = 40, which is 29 semitones
    // lower and gives about 82.4 Hz.
    return float(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

// Works in two passes: the whole list is checked and turned into steps first, then the steps are
// laid out in time once per repeat. Nothing is added to the voice if an entry is bad.
void parseNotes(const Reader& r, const json& v, const std::string& path, Voice& voice, double start, double beat,
                float gate, int repeat) {
    if (!v.is_array() || v.empty()) r.fail(path, "expected a non-empty list of notes such as \"E2:1\"");
    struct Step {
        std::vector<float> freqs;
        double beats;
    };
    std::vector<Step> seq;
    for (std::size_t n = 0; n < v.size(); ++n) {
        std::string field = path + "[" + std::to_string(n) + "]";
        if (!v[n].is_string()) r.fail(field, "expected a note such as \"E2:1\", got " + describe(v[n]));
        std::string text = v[n].get<std::string>();
        Step step{{}, 1.0};
        std::string notes = text;
        if (auto colon = text.find(':'); colon != std::string::npos) {
            notes = text.substr(0, colon);
            std::string len = text.substr(colon + 1);
            char* end = nullptr;
            step.beats = std::strtod(len.c_str(), &end);
            // Written as !(beats > 0) so that "nan", which strtod accepts, is refused as well. The
            // check on *end catches trailing text such as "1x".
            if (len.empty() || *end != '\0' || !(step.beats > 0.0) || step.beats > 1000.0)
                r.fail(field, "bad length \"" + len + "\" in \"" + text + "\" (beats, above 0)");
        }
        // A rest keeps an empty frequency list: it makes no hit below but still moves the time on.
        if (notes != "r") {
            std::size_t from = 0;
            // Splits a chord at each '+'. A stray one, as in "E2+", leaves an empty last part,
            // which noteFrequency refuses.
            while (true) {
                std::size_t plus = notes.find('+', from);
                std::string one = notes.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                auto f = noteFrequency(one);
                if (!f) r.fail(field, "bad note \"" + one + "\" in \"" + text + "\" (such as E2, F#3, Bb4, or r)");
                step.freqs.push_back(*f);
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        }
        seq.push_back(std::move(step));
    }
    double t = start;
    for (int rep = 0; rep < repeat; ++rep) {
        for (const Step& s : seq) {
            double len = s.beats * beat;
            // The notes of a chord share one start. The gate shortens the sound but not the
            // spacing: at 120 bpm "E2:2" with gate 0.9 sounds for 0.9 s and the next entry starts
            // after 1 s.
            for (float f : s.freqs) voice.hits.push_back({t, len * gate, f, 1.0f});
            t += len;
        }
    }
}

// Each X, x, dot or dash is one step of stepLen seconds. With steps of 0.125 s, "X..x" gives a
// full hit at 0 and a softer one at 0.375 s.
void parseSteps(const Reader& r, const json& v, const std::string& path, Voice& voice, double start, double stepLen,
                double hitLen, float freq, int repeat) {
    if (!v.is_string()) r.fail(path, "expected a pattern such as \"X..x|x...\", got " + describe(v));
    std::string pattern = v.get<std::string>();
    std::vector<float> gains;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Spaces and bars are there for the reader of the pattern and take no time, though they do
        // count in the position given by the error below.
        if (c == ' ' || c == '|') continue;
        if (c == 'X') gains.push_back(1.0f);
        else if (c == 'x') gains.push_back(0.55f);
        else if (c == '.' || c == '-') gains.push_back(0.0f);
        else r.fail(path, std::string("unexpected '") + c + "' at " + std::to_string(i) + " (X, x, . or -)");
    }
    if (gains.empty()) r.fail(path, "the pattern has no steps");
    double t = start;
    for (int rep = 0; rep < repeat; ++rep) {
        for (float g : gains) {
            if (g > 0.0f) voice.hits.push_back({t, hitLen, freq, g});
            t += stepLen;
        }
    }
}

// Reads rate, duration, loop and bpm from rec, so parseRecipe must have filled these before the
// first voice.
Voice parseVoice(const Reader& r, const json& v, const std::string& path, const Recipe& rec, std::size_t index) {
    r.requireObject(v, path);
    r.onlyKeys(v, path,
               {"wave", "freq", "freqEnd", "sweep", "sweepTime", "sweepCurve", "duty", "vibrato", "tremolo", "unison",
                "detune", "gain", "start", "length", "envelope", "filter", "drive", "seed", "notes", "steps", "step",
                "gate", "repeat"});
    Voice voice;
    if (!v.contains("wave")) r.fail(join(path, "wave"), "missing (sine, square, saw, triangle or noise)");
    std::string wave = r.string(v, "wave", path);
    if (wave == "sine") voice.wave = Wave::Sine;
    else if (wave == "square") voice.wave = Wave::Square;
    else if (wave == "saw") voice.wave = Wave::Saw;
    else if (wave == "triangle") voice.wave = Wave::Triangle;
    else if (wave == "noise") voice.wave = Wave::Noise;
    else r.fail(join(path, "wave"), "unknown wave \"" + wave + "\" (sine, square, saw, triangle or noise)");

    const bool hasNotes = v.contains("notes");
    const bool hasSteps = v.contains("steps");
    if (hasNotes && hasSteps) r.fail(join(path, "steps"), "a voice has either notes or steps, not both");
    const double nyquist = rec.rate * 0.49;

    float freq = 0.0f;
    // Pitch has one source: the notes, or else freq. Noise may leave freq out, since its samples
    // do not depend on the phase.
    if (voice.wave != Wave::Noise && !hasNotes) freq = r.requiredNumber(v, "freq", path, 1.0, nyquist);
    else if (hasNotes && v.contains("freq")) r.fail(join(path, "freq"), "a voice with notes takes its pitch from them");
    else freq = r.number(v, "freq", path, 0.0f, 1.0, nyquist);

    if (v.contains("freqEnd") && v.contains("sweep"))
        r.fail(join(path, "sweep"), "give either freqEnd (Hz) or sweep (semitones), not both");
    if (v.contains("freqEnd")) {
        if (hasNotes) r.fail(join(path, "freqEnd"), "a voice with notes sweeps in semitones (sweep)");
        // 400 Hz falling to 100 Hz gives 0.25. The lower bound of 1 avoids a division by zero for
        // noise without a freq.
        voice.sweepRatio = r.number(v, "freqEnd", path, freq, 1.0, nyquist) / std::max(freq, 1.0f);
    }
    // Semitones to a ratio: 12 doubles the pitch, -12 halves it.
    if (v.contains("sweep")) voice.sweepRatio = float(std::pow(2.0, r.number(v, "sweep", path, 0.0f, -96.0, 96.0) / 12.0));
    voice.sweepTime = r.number(v, "sweepTime", path, -1.0f, 0.001, kMaxDuration);
    if (v.contains("sweepCurve")) {
        std::string curve = r.string(v, "sweepCurve", path);
        if (curve == "exp") voice.expSweep = true;
        else if (curve == "linear") voice.expSweep = false;
        else r.fail(join(path, "sweepCurve"), "unknown curve \"" + curve + "\" (exp or linear)");
    }
    voice.duty = r.number(v, "duty", path, 0.5f, 0.05, 0.95);
    if (v.contains("vibrato")) voice.vibrato = parseLfo(r, v.at("vibrato"), join(path, "vibrato"), 24.0);
    if (v.contains("tremolo")) voice.tremolo = parseLfo(r, v.at("tremolo"), join(path, "tremolo"), 1.0);
    voice.unison = r.integer(v, "unison", path, 1, 1, 8);
    voice.detune = r.number(v, "detune", path, 0.0f, 0.0, 1200.0);
    voice.gain = r.number(v, "gain", path, 1.0f, 0.0, 16.0);
    voice.drive = r.number(v, "drive", path, 0.0f, 0.0, 50.0);
    // The default differs per voice, so two noise voices without a seed do not play the same
    // noise.
    voice.seed = std::uint32_t(r.integer(v, "seed", path, int(index + 1), 0, 1 << 30));
    if (v.contains("envelope")) {
        const json& e = v.at("envelope");
        std::string ep = join(path, "envelope");
        r.requireObject(e, ep);
        r.onlyKeys(e, ep, {"attack", "decay", "sustain", "release"});
        // The defaults are the struct's own values, so a recipe can set one envelope field and
        // keep the rest.
        voice.env.attack = r.number(e, "attack", ep, voice.env.attack, 0.0, kMaxDuration);
        voice.env.decay = r.number(e, "decay", ep, voice.env.decay, 0.0, kMaxDuration);
        voice.env.sustain = r.number(e, "sustain", ep, voice.env.sustain, 0.0, 1.0);
        voice.env.release = r.number(e, "release", ep, voice.env.release, 0.0, kMaxDuration);
    }
    if (v.contains("filter")) voice.filter = parseFilter(r, v.at("filter"), join(path, "filter"), rec.rate);

    const double start = r.number(v, "start", path, 0.0f, 0.0, kMaxDuration);
    const bool hasLength = v.contains("length");
    // The default of 0 lies outside the allowed range and is not used as a length; hasLength
    // decides.
    const double length = r.number(v, "length", path, 0.0f, 0.0005, kMaxDuration);
    const int repeat = r.integer(v, "repeat", path, 1, 1, 1000);
    const float gate = r.number(v, "gate", path, 0.9f, 0.01, 1.0);
    const double beat = 60.0 / rec.bpm;
    if (!hasNotes && !hasSteps) {
        // These fields would have no effect on a plain voice, so they are refused, not ignored.
        for (const char* k : {"repeat", "gate", "step"})
            if (v.contains(k)) r.fail(join(path, k), "only voices with notes or steps take this field");
        if (start >= rec.duration) r.fail(join(path, "start"), "starts after the clip ends");
        double len = hasLength ? length : rec.duration - start;
        voice.hits.push_back({start, len, freq, 1.0f});
        // With no length and a start of 0, the sound has no natural beginning or end inside the
        // loop, so render may cross-fade it at the seam.
        voice.steady = rec.loop && start == 0.0 && !hasLength;
    } else if (hasNotes) {
        if (v.contains("step")) r.fail(join(path, "step"), "only voices with steps take this field");
        if (hasLength) r.fail(join(path, "length"), "note lengths come from the notes");
        parseNotes(r, v.at("notes"), join(path, "notes"), voice, start, beat, gate, repeat);
    } else {
        // Steps are in beats, so 0.25 is a sixteenth note in 4/4: 0.125 s at 120 bpm.
        const double stepBeats = r.number(v, "step", path, 0.25f, 0.01, 64.0);
        const double stepLen = stepBeats * beat;
        parseSteps(r, v.at("steps"), join(path, "steps"), voice, start, stepLen, hasLength ? length : stepLen * gate,
                   freq, repeat);
    }
    if (voice.hits.size() > kMaxHitsPerVoice) r.fail(path, "too many notes or steps");
    return voice;
}

// Order matters: the sample rate limits every filter cutoff and pitch, and the voices need the
// tempo, duration and loop flag.
Recipe parseRecipe(const Reader& r, const json& doc) {
    r.requireObject(doc, "");
    r.onlyKeys(doc, "", {"duration", "sampleRate", "loop", "bpm", "peak", "drive", "filter", "echo", "voices"});
    Recipe rec;
    rec.rate = r.integer(doc, "sampleRate", "", SoundSynth::kDefaultSampleRate, 8000, 96000);
    rec.duration = r.requiredNumber(doc, "duration", "", 0.001, kMaxDuration);
    rec.loop = r.boolean(doc, "loop", "", false);
    rec.bpm = r.number(doc, "bpm", "", 120.0f, 20.0, 1000.0);
    rec.peak = r.number(doc, "peak", "", 0.8f, 0.01, 1.0);
    rec.drive = r.number(doc, "drive", "", 0.0f, 0.0, 50.0);
    if (doc.contains("filter")) rec.filter = parseFilter(r, doc.at("filter"), "filter", rec.rate);
    if (doc.contains("echo")) {
        const json& e = doc.at("echo");
        r.requireObject(e, "echo");
        r.onlyKeys(e, "echo", {"delay", "feedback", "mix", "damp"});
        rec.echo.delay = r.requiredNumber(e, "delay", "echo", 0.001, 4.0);
        // Must stay below 1: the repeats would not die out otherwise, and masterEffects divides by
        // the logarithm of this value.
        rec.echo.feedback = r.number(e, "feedback", "echo", 0.3f, 0.0, 0.95);
        rec.echo.mix = r.number(e, "mix", "echo", 0.3f, 0.0, 1.0);
        rec.echo.damp = r.number(e, "damp", "echo", 0.3f, 0.0, 0.99);
    }
    if (!doc.contains("voices")) r.fail("voices", "missing (a list of voices)");
    const json& voices = doc.at("voices");
    if (!voices.is_array() || voices.empty()) r.fail("voices", "expected a non-empty list of voices");
    if (voices.size() > kMaxVoices) r.fail("voices", "more than 64 voices");
    for (std::size_t i = 0; i < voices.size(); ++i)
        rec.voices.push_back(parseVoice(r, voices[i], "voices[" + std::to_string(i) + "]", rec, i));
    return rec;
}

// ---------------------------------------------------------------- rendering

struct Biquad {
    // The defaults pass the signal through unchanged until set() is called.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The filter's memory. set() leaves it alone so that a sweep can change the coefficients
    // mid-sound without a jump.
    double z1 = 0, z2 = 0;

    // Second-order sections from the bilinear transform. For a low-pass at a quarter of the sample
    // rate with q 0.7071: cw = 0, alpha = 0.7071, a0 = 1.7071, so b0 = 0.2929, b1 = 0.5858 and a2
    // = 0.1716. The gain for a constant input is then 1.1716 / 1.1716 = 1.
    void set(FilterType type, double cutoff, double q, int rate) {
        double w0 = kTwoPi * cutoff / rate;
        double cw = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
        double a0 = 1.0 + alpha;
        switch (type) {
        case FilterType::Lowpass:
            b0 = (1.0 - cw) * 0.5;
            b1 = 1.0 - cw;
            b2 = b0;
            break;
        case FilterType::Highpass:
            b0 = (1.0 + cw) * 0.5;
            b1 = -(1.0 + cw);
            b2 = b0;
            break;
        case FilterType::Bandpass:
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            break;
        case FilterType::None:
            // Divided by a0 below, this becomes 1: the input passes straight through once a1 and
            // a2 are cleared.
            b0 = a0;
            b1 = b2 = 0.0;
            alpha = 0.0;
            break;
        }
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a1 = -2.0 * cw / a0;
        a2 = (1.0 - alpha) / a0;
        if (type == FilterType::None) a1 = a2 = 0.0;
    }
    // The order is fixed: y uses the old z1, and z1 takes the old z2 before that is replaced.
    double run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Sweeps a filter's cutoff exponentially, refreshing coefficients every few samples.
class SweptFilter {
public:
    SweptFilter(const FilterSpec& spec, double gate, int rate) : spec_(spec), rate_(rate) {
        end_ = spec.cutoffEnd > 0.0f ? spec.cutoffEnd : spec.cutoff;
        // The floor of 1 ms keeps the division in run() away from zero for very short gates.
        time_ = spec.time > 0.0f ? spec.time : std::max(gate, 1e-3);
        bq_.set(spec.type, spec.cutoff, spec.q, rate);
    }
    bool active() const { return spec_.type != FilterType::None; }
    double run(double x, std::size_t i) {
        // Without a cutoffEnd, end_ equals the cutoff and the coefficients from the constructor
        // stay in use. Otherwise they are refreshed every 16 samples, counted by the caller's i;
        // passing 0 again restarts the sweep.
        if (end_ != spec_.cutoff && (i & 15) == 0) {
            double u = std::min(1.0, double(i) / (time_ * rate_));
            // Equal times cover equal ratios: from 1000 to 4000 Hz, the halfway point is 2000. As
            // u stops at 1, the end cutoff then holds.
            bq_.set(spec_.type, spec_.cutoff * std::pow(end_ / spec_.cutoff, u), spec_.q, rate_);
        }
        return bq_.run(x);
    }

private:
    FilterSpec spec_;
    int rate_;
    double end_ = 0.0;
    double time_ = 0.0;
    Biquad bq_;
};

// A 32-bit xorshift generator. The constructor scatters small neighbouring seeds and replaces a
// zero state, from which the shifts could produce nothing but zeros.
struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed) : s(seed * 2654435761u + 0x9e3779b9u) {
        if (s == 0) s = 1;
    }
    std::uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double uniform() { return double(next()) * (2.0 / 4294967296.0) - 1.0; } // [-1, 1)
};

// Band-limited step correction for the saw and square edges.
inline double polyBlep(double t, double dt) {
    // A phase that stands still has no edge to smooth, and dt is a divisor below.
    if (dt <= 0.0) return 0.0;
    // Just after the edge the correction runs from -1 up to 0, and just before it from 0 up to 1.
    // The saw subtracts it, so both sides meet at 0: 1 - 1 before the wrap and -1 + 1 after it, in
    // place of a jump from 1 to -1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// ADSR, stepped per sample: attack is linear, decay and release are
// exponential (99% of the way in their time), release also fades to exact zero.
class EnvelopeGen {
public:
    EnvelopeGen(const Envelope& e, double gate, int rate)
        : attack_(std::max<std::size_t>(1, std::size_t(e.attack * rate))), gate_(std::size_t(gate * rate)),
          release_(std::size_t(e.release * rate)), sustain_(e.sustain),
          decayK_(e.decay > 0.0f ? std::exp(-4.6 / (e.decay * rate)) : 0.0),
          releaseK_(release_ > 0 ? std::exp(-4.6 / double(release_)) : 0.0) {
        // The lower bound of 1 above keeps the attack division valid. A recipe that asks for no
        // attack starts at full level; even a one-sample attack would start at 0.
        if (e.attack <= 0.0f) attack_ = 0;
    }
    // Call exactly once per output sample, since all positions are counted here.
    double next() {
        const std::size_t i = i_++;
        if (i < gate_) {
            if (i < attack_) held_ = double(i) / double(attack_);
            else {
                held_ = sustain_ + (1.0 - sustain_) * d_;
                d_ *= decayK_;
            }
            return held_;
        }
        const std::size_t r = i - gate_;
        if (r >= release_) return 0.0;
        // Starts from the last gated level, so a note that ends during its attack or decay fades
        // from where it was and does not jump.
        if (r == 0) rel_ = held_;
        // Two fades multiplied: halfway through, the straight line gives 0.5 and the exponential
        // about 0.1, which leaves 5% of the level.
        double v = rel_ * (1.0 - double(r) / double(release_));
        rel_ *= releaseK_;
        return v;
    }

private:
    // Keep this order: members are initialised as declared, and releaseK_ is worked out from
    // release_.
    std::size_t attack_, gate_, release_;
    double sustain_, decayK_, releaseK_;
    std::size_t i_ = 0;
    double d_ = 1.0;
    double held_ = 0.0;
    double rel_ = 0.0;
};

// Close to tanh (within 3%) and flat past 3: saturation only needs the shape, and this is cheap.
inline double softSat(double x) {
    if (x > 3.0) return 1.0;
    if (x < -3.0) return -1.0;
    const double x2 = x * x;
    // At x = 3 this is 3 * 36 / 108 = 1, so it joins the flat part without a step.
    return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

// A sine and cosine at a fixed rate, advanced by rotation.
class Phasor {
public:
    Phasor(double hz, int rate) : rc_(std::cos(kTwoPi * hz / rate)), rs_(std::sin(kTwoPi * hz / rate)) {}
    double sin() const { return s_; }
    double cos() const { return c_; }
    void step() {
        // Held in a temporary because the next line still needs the old cosine.
        const double c = c_ * rc_ - s_ * rs_;
        s_ = s_ * rc_ + c_ * rs_;
        c_ = c;
        if ((++n_ & 1023) == 0) { // keep the radius at 1 against rounding drift
            const double r = 1.0 / std::sqrt(c_ * c_ + s_ * s_);
            c_ *= r;
            s_ *= r;
        }
    }

private:
    double rc_, rs_;
    double c_ = 1.0, s_ = 0.0;
    unsigned n_ = 0;
};

// Whole cycles over the loop, so a steady tone meets itself at the seam.
double snapToLoop(double hz, double loopSeconds) {
    if (hz <= 0.0 || loopSeconds <= 0.0) return hz;
    // 100.3 Hz over 2 s is 200.6 cycles, rounded to 201, giving 100.5 Hz. The minimum of one cycle
    // keeps a very slow rate from being rounded to a standstill.
    return std::max(1.0, std::round(hz * loopSeconds)) / loopSeconds;
}

// Renders one hit of a voice into `out` (already sized); `frames` samples from `offset`,
// wrapping at `wrap` when it is non-zero.
void renderHit(const Voice& v, const Hit& h, std::size_t hitIndex, int rate, double loopSeconds,
               std::vector<float>& out, std::size_t offset, std::size_t frames, std::size_t wrap) {
    const int copies = v.unison;
    const double gate = h.length;
    const bool sweeping = v.sweepRatio != 1.0f;
    const double sweepTime = v.sweepTime > 0.0f ? v.sweepTime : std::max(gate, 1e-3);
    double vibRate = v.vibrato.rate, tremRate = v.tremolo.rate;
    // Non-zero for steady voices alone; timed hits in a loop are passed 0 and keep their exact
    // pitch and rates.
    if (loopSeconds > 0.0) {
        vibRate = snapToLoop(vibRate, loopSeconds);
        tremRate = snapToLoop(tremRate, loopSeconds);
    }
    const bool vibrato = v.vibrato.depth > 0.0f && vibRate > 0.0;
    const bool tremolo = v.tremolo.depth > 0.0f && tremRate > 0.0;
    // Copies with unrelated phases add up in power, not amplitude, hence the square root: four
    // copies play at half level each.
    const double copyGain = v.gain * h.gain / std::sqrt(double(copies));
    // Scales the drive so that an input of 1 still comes out as 1.
    const double driveNorm = v.drive > 0.0f ? 1.0 / softSat(1.0 + v.drive) : 1.0;
    // Mixes in the hit's index, so repeated noise hits do not sound like the same recording.
    Rng rng(v.seed + std::uint32_t(hitIndex) * 7919u);

    struct Copy {
        double phase;
        double baseHz;
    };
    Copy cs[8];
    for (int c = 0; c < copies; ++c) {
        // Spreads the copies evenly around the centre: three copies with a detune of 20 sit at
        // -10, 0 and +10 cents.
        double cents = copies > 1 ? v.detune * (double(c) / (copies - 1) - 0.5) : 0.0;
        double hz = h.freq * std::pow(2.0, cents / 1200.0);
        // A moving pitch has no fixed number of cycles per loop, so it is left alone and the
        // cross-fade in render covers the seam.
        if (loopSeconds > 0.0 && !sweeping && !vibrato) hz = snapToLoop(hz, loopSeconds);
        // Random phases stop the copies from starting in step, which would give a loud peak at
        // each onset. A single copy starts at phase 0.
        cs[c] = {copies > 1 ? (rng.next() & 0xffff) / 65536.0 : 0.0, hz};
    }

    SweptFilter filter(v.filter, gate, rate);
    EnvelopeGen envGen(v.env, gate, rate);
    const double inv = 1.0 / rate;
    // Sweeps and LFOs advance by recurrence: the library renders minutes of
    // audio at start-up, and pow/sin per sample would dominate it.
    const std::size_t sweepFrames = sweeping ? std::max<std::size_t>(1, std::size_t(sweepTime * rate)) : 0;
    // Chosen so that sweepFrames steps lead from 1 to sweepRatio, by repeated multiplication or by
    // repeated addition.
    const double sweepStep = v.expSweep ? std::pow(double(v.sweepRatio), 1.0 / double(std::max<std::size_t>(1, sweepFrames)))
                                        : (v.sweepRatio - 1.0) / double(std::max<std::size_t>(1, sweepFrames));
    double sweep = 1.0;
    Phasor vib(vibrato ? vibRate : 0.0, rate), trem(tremolo ? tremRate : 0.0, rate);
    double vibMod = 1.0;
    const double vibDepth = v.vibrato.depth / 12.0;
    const double tremDepth = v.tremolo.depth * 0.5;
    for (std::size_t i = 0; i < frames; ++i) {
        std::size_t at = offset + i;
        if (wrap && at >= wrap) at -= wrap; // offset and frames are both below wrap
        else if (at >= out.size()) break;
        const double env = envGen.next();
        // Once the sweep time is over, the last value stays for the rest of the hit, release
        // included.
        if (i < sweepFrames) sweep = v.expSweep ? sweep * sweepStep : sweep + sweepStep;
        if (vibrato) {
            // Depth is in octaves here, so a depth of 12 semitones swings the pitch between half
            // and double. It is refreshed every 8 samples, but the phasor must still step on each
            // one.
            if ((i & 7) == 0) vibMod = std::exp2(vibDepth * vib.sin());
            vib.step();
        }
        const double mod = sweep * vibMod;
        double s = 0.0;
        for (int c = 0; c < copies; ++c) {
            Copy& k = cs[c];
            const double dt = k.baseHz * mod * inv;
            const double p = k.phase;
            switch (v.wave) {
            case Wave::Sine: s += std::sin(kTwoPi * p); break;
            case Wave::Saw: s += 2.0 * p - 1.0 - polyBlep(p, dt); break;
            case Wave::Square: {
                double q = p < v.duty ? 1.0 : -1.0;
                q += polyBlep(p, dt);
                // Phase measured from the falling edge: it wraps to 0 where p reaches the duty, so
                // the same correction works there with its sign turned round.
                double p2 = p + 1.0 - v.duty;
                if (p2 >= 1.0) p2 -= 1.0;
                q -= polyBlep(p2, dt);
                s += q;
                break;
            }
            case Wave::Triangle: s += 1.0 - 4.0 * std::fabs(p - 0.5); break;
            case Wave::Noise: s += rng.uniform(); break;
            }
            k.phase += dt;
            // Takes off all whole cycles at once, as an upward sweep can push dt past 1.
            if (k.phase >= 1.0) k.phase -= std::floor(k.phase);
        }
        // Drive comes before the envelope, so the distortion keeps its character while the note
        // fades.
        if (v.drive > 0.0f) s = softSat(s * (1.0 + v.drive)) * driveNorm;
        if (filter.active()) s = filter.run(s, i);
        double amp = env * copyGain;
        if (tremolo) {
            // Moves between full level and 1 - depth, starting at full because the cosine starts
            // at 1.
            amp *= 1.0 - tremDepth * (1.0 - trem.cos());
            trem.step();
        }
        out[at] += float(s * amp);
    }
}

// One pass of the master chain; for loops it runs over several periods so
// filter and echo state reach steady state across the seam.
void masterEffects(const Recipe& rec, std::vector<float>& buf) {
    const bool filtered = rec.filter.type != FilterType::None;
    const bool echo = rec.echo.delay > 0.0f && rec.echo.mix > 0.0f;
    if (rec.drive > 0.0f) {
        const double norm = 1.0 / std::tanh(1.0 + rec.drive);
        // Drive acts on a normalised signal so its amount means the same in every recipe.
        float peak = 0.0f;
        for (float x : buf) peak = std::max(peak, std::fabs(x));
        if (peak > 0.0f)
            for (float& x : buf) x = float(std::tanh(x / peak * (1.0 + rec.drive)) * norm);
    }
    if (!filtered && !echo) return;
    const std::size_t n = buf.size();
    int passes = 1;
    if (rec.loop) {
        // Time the effects need to settle. With echo it is the time for repeats to fall to a
        // thousandth: feedback 0.5 needs about 10 repeats, so a 0.3 s delay gives 3.3 s, and a 2 s
        // loop takes 1 + 2 = 3 passes.
        double tail = 0.05;
        if (echo && rec.echo.feedback > 0.0f)
            tail = rec.echo.delay * (1.0 + std::log(1e-3) / std::log(double(rec.echo.feedback)));
        else if (echo)
            tail = rec.echo.delay;
        // A loop gets at least two passes, and no more than eight, which bounds the cost for short
        // loops with long echoes.
        passes = 1 + std::min(7, int(std::ceil(tail / rec.duration)));
    }
    SweptFilter filter(rec.filter, rec.duration, rec.rate);
    // At least one cell when echo is on, because the position is taken modulo this size.
    std::vector<float> delay(echo ? std::max<std::size_t>(1, std::size_t(rec.echo.delay * rec.rate)) : 0, 0.0f);
    std::size_t dpos = 0;
    double damped = 0.0;
    std::vector<float> out(n);
    // Each pass reads the same untouched buf and overwrites out, while the filter, delay line and
    // damped value carry over. The last pass is therefore the one that is kept.
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            double x = buf[i];
            if (filtered) x = filter.run(x, i); // a sweep restarts with each period of a loop
            if (echo) {
                // Repeats lose their top, as a real echo off the roadside does.
                damped += (delay[dpos] - damped) * (1.0 - rec.echo.damp);
                // The cell has just been read, so it held the signal from one delay earlier.
                // Storing the damped value makes each further repeat duller.
                delay[dpos] = float(x + damped * rec.echo.feedback);
                dpos = (dpos + 1) % delay.size();
                x = x + damped * rec.echo.mix;
            }
            out[i] = float(x);
        }
    }
    buf.swap(out);
}

// Shared by render and describe, so the length reported without rendering matches the rendered
// one. The minimum of one frame keeps later code away from an empty buffer.
std::size_t frameCountOf(const Recipe& rec) {
    return std::max<std::size_t>(1, std::size_t(std::llround(rec.duration * rec.rate)));
}

// Steady voices are rendered apart and blended across the seam; other hits go straight into the
// mix. The reader is passed along just so that a silent result can be reported like a recipe
// error.
AudioClip render(const Recipe& rec, std::string name, const Reader& r) {
    const std::size_t n = frameCountOf(rec);
    // Taken from the rounded frame count, not the recipe's duration, so that whole cycles fit the
    // real buffer.
    const double loopSeconds = rec.loop ? double(n) / rec.rate : 0.0;
    std::vector<float> mix(n, 0.0f);
    std::vector<float> voiceBuf;
    for (std::size_t vi = 0; vi < rec.voices.size(); ++vi) {
        const Voice& v = rec.voices[vi];
        if (v.steady) {
            // Render past the end and cross-fade that overhang into the start.
            const std::size_t xf = std::min<std::size_t>(n / 4, std::size_t(0.05 * rec.rate));
            voiceBuf.assign(n + xf, 0.0f);
            Hit h = v.hits.front();
            // A gate one second longer than the buffer, so the release does not begin within it.
            h.length = double(n + xf) / rec.rate + 1.0;
            renderHit(v, h, 0, rec.rate, loopSeconds, voiceBuf, 0, n + xf, 0);
            for (std::size_t i = 0; i < xf; ++i) {
                // The weight rises smoothly from near 0 to near 1. At the start the overhang
                // dominates, and its first sample directly follows the loop's last one, so the
                // wrap is continuous. Both weights add up to 1.
                double w = 0.5 - 0.5 * std::cos(3.141592653589793 * (i + 0.5) / xf);
                mix[i] += float(voiceBuf[i] * w + voiceBuf[n + i] * (1.0 - w));
            }
            for (std::size_t i = xf; i < n; ++i) mix[i] += voiceBuf[i];
            continue;
        }
        for (std::size_t hi = 0; hi < v.hits.size(); ++hi) {
            const Hit& h = v.hits[hi];
            std::size_t offset = std::size_t(std::llround(h.start * rec.rate));
            // Sequences may run past the end of the clip; in a one-shot those hits are dropped,
            // while a loop folds them back below.
            if (!rec.loop && offset >= n) continue;
            std::size_t frames = std::size_t(std::ceil((h.length + v.env.release) * rec.rate)) + 1;
            if (rec.loop) frames = std::min(frames, n); // a tail longer than the loop would overlap itself
            renderHit(v, h, hi, rec.rate, 0.0, mix, rec.loop ? offset % n : offset, frames, rec.loop ? n : 0);
        }
    }
    // Must run before the peak is measured, since drive, filter and echo all change the level.
    masterEffects(rec, mix);

    float peak = 0.0f;
    for (float x : mix) peak = std::max(peak, std::fabs(x));
    // Checked before the division below, which would otherwise blow up near-silence or divide by
    // zero.
    if (!(peak > 1e-6f)) r.fail("voices", "the recipe renders silence");
    // A measured peak of 1.6 with a wanted 0.8 gives a factor of 0.5.
    const float scale = rec.peak / peak;
    for (float& x : mix) x *= scale;
    if (!rec.loop) {
        // A clip cut short by its duration ends on a short fade, not a click.
        const std::size_t fade = std::min<std::size_t>(n, std::size_t(0.003 * rec.rate));
        // Counts back from the end: the last sample becomes 0. Loops skip this, as the fade would
        // leave a dip at the seam.
        for (std::size_t i = 0; i < fade; ++i) mix[n - 1 - i] *= float(i) / float(fade);
    }

    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = rec.rate;
    clip.samples = std::move(mix);
    return clip;
}

} // namespace

namespace {
// A syntax error belongs to no field, so the field is left empty and the message shows just the
// source and the reason.
Recipe readRecipe(const Reader& r, std::string_view text) {
    std::string why;
    json doc = parseJsonText(text, why);
    if (doc.is_discarded()) r.fail("", "not valid JSON: " + why);
    return parseRecipe(r, doc);
}
} // namespace

// The source is used for error messages and has no effect on the sound.
AudioClip SoundSynth::fromText(std::string_view text, std::string name, std::string_view source) {
    Reader r{std::string(source)};
    Recipe rec = readRecipe(r, text);
    return render(rec, std::move(name), r);
}

// Runs the same parsing and checks as fromText but skips rendering, leaving the samples unfilled.
// A recipe that renders silence therefore passes here and fails in fromText.
AudioClip SoundSynth::describe(std::string_view text, std::string name, std::string_view source) {
    Reader r{std::string(source)};
    Recipe rec = readRecipe(r, text);
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = rec.rate;
    clip.frames = frameCountOf(rec);
    return clip;
}

// The clip is named after the file without folder or extension, while errors carry the path as
// given.
AudioClip SoundSynth::fromFile(const std::filesystem::path& file) {
    std::string text, error;
    if (!readWholeFile(file, text, error)) throw SynthError(file.string(), "", "cannot be read");
    return fromText(text, file.stem().string(), file.string());
}

} // namespace dl
