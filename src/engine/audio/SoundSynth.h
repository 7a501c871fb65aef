#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace dl {

// A recipe that cannot be rendered. what() reads "<file>: <field>: <problem>".
class SynthError : public std::runtime_error {
public:
    SynthError(std::string file, std::string field, const std::string& problem);
    const std::string& file() const { return file_; }
    // Dotted path of the offending field ("voices[2].envelope.attack"); empty
    // when the file as a whole is wrong (unreadable, not JSON).
    const std::string& field() const { return field_; }

private:
    std::string file_;
    std::string field_;
};

// Renders sound clips from JSON recipes, so every effect and the music ship as
// a few lines of text. A recipe:
//
//   duration    seconds of output (required)
//   sampleRate  default 44100
//   loop        true: the clip repeats without a seam (steady voices are
//               cross-faded over the seam, timed voices wrap their tails to the
//               start, steady pitches snap to whole cycles)
//   bpm         tempo for "notes" and "steps" (default 120)
//   peak        the rendered clip is scaled to this peak (default 0.8)
//   filter, drive, echo   optional master effects (echo: delay, feedback, mix,
//               damp: how much top each repeat loses)
//   voices      list of layered voices, each:
//     wave       sine | square | saw | triangle | noise
//     freq       Hz; freqEnd (Hz) or sweep (semitones) glide over sweepTime
//                (default: the whole voice), sweepCurve exp | linear
//     duty       square pulse width; vibrato {rate, depth semitones};
//                tremolo {rate, depth 0..1}; unison + detune (cents)
//     gain, start, length (seconds), seed (noise), drive (saturation)
//     envelope   {attack, decay, sustain, release}: gate open for "length",
//                release after it
//     filter     {type lowpass | highpass | bandpass, cutoff, cutoffEnd, q}
//     notes      ["E2:1", "r:0.5", "E3+G#3+B3:2"]: note names (or "r" for a rest)
//                with a length in beats; each note gates one copy of the voice
//     steps      "X..x|..x.": one step per character (step beats each, default
//                0.25); X full, x soft, . rest; spaces and | are ignored
//     repeat     plays notes or steps this many times in a row
// Unknown fields are errors, so a typo never silently changes a sound.
class SoundSynth {
public:
    static constexpr int kDefaultSampleRate = 44100;
    // Raise whenever the same recipe would render other samples: cached
    // renderings carry it in their key.
    static constexpr int kVersion = 1;

    // `source` names the recipe in error messages (usually its path).
    static AudioClip fromText(std::string_view json, std::string name, std::string_view source);
    // The clip is named after the file, without its extension.
    static AudioClip fromFile(const std::filesystem::path& file);
    // Checks the recipe as fromText does and returns the clip without samples:
    // name, rate and `frames`, all a device that plays nothing needs. A recipe
    // that renders silence passes here; only rendering finds that out.
    static AudioClip describe(std::string_view json, std::string name, std::string_view source);
};

} // namespace dl
