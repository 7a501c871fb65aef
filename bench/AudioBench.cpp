#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundSynth.h"

namespace dl {
namespace {

const AudioLibrary& library() {
    static AudioLibrary lib;
    static bool loaded = (lib.loadDirectory(AudioLibrary::defaultDirectory()), true);
    (void)loaded;
    return lib;
}

// One 10 ms device buffer at 48 kHz with `range(0)` sources playing: engine
// loops, music and effects at assorted pitches, one of them gliding.
void BM_MixTenMilliseconds(benchmark::State& state) {
    const AudioLibrary& lib = library();
    const char* names[] = {"engine", "rampLoop", "music", "rotor", "carEngine", "fire", "explosion", "crash"};
    Mixer mixer(48000);
    std::vector<AudioBackend::VoiceId> ids;
    for (int i = 0; i < state.range(0); ++i) {
        const AudioClip* clip = lib.find(names[i % 8]);
        ids.push_back(mixer.play(clip, 0.5f, 0.7f + 0.05f * float(i), true));
    }
    std::vector<float> out(2 * 480);
    int frame = 0;
    for (auto _ : state) {
        // The engine's pitch moves every frame, as the rider's throttle does.
        mixer.setPitch(ids[0], 1.0f + 0.45f * float(frame++ % 60) / 60.0f);
        mixer.mix(out.data(), 480);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["voices"] = double(mixer.activeVoices());
    // Seconds of audio mixed per second of work: how far ahead of the device we are.
    state.counters["x_realtime"] = benchmark::Counter(0.010 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixTenMilliseconds)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// Start-up: every recipe of assets/sounds rendered (recipes in parallel).
void BM_SynthesizeLibrary(benchmark::State& state) {
    std::size_t clips = 0;
    for (auto _ : state) {
        AudioLibrary lib;
        auto report = lib.loadDirectory(AudioLibrary::defaultDirectory());
        if (!report.ok()) state.SkipWithError(report.errors.front().c_str());
        clips = lib.size();
        benchmark::DoNotOptimize(lib);
    }
    state.counters["clips"] = double(clips);
}
BENCHMARK(BM_SynthesizeLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest single recipe, which bounds the parallel start-up above.
void BM_SynthesizeMusic(benchmark::State& state) {
    auto file = AudioLibrary::defaultDirectory() / "music.json";
    for (auto _ : state) {
        AudioClip c = SoundSynth::fromFile(file);
        benchmark::DoNotOptimize(c.samples.data());
    }
}
BENCHMARK(BM_SynthesizeMusic)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace dl
