// What recording costs a frame: capturing the input after the bindings and
// appending it to the tape (a frame on the beat with unchanged input, and one
// with a moving touch), and what playing it back costs.
#include <benchmark/benchmark.h>

#include "engine/input/InputTape.h"

namespace dl {
namespace {

void BM_CaptureAndAppend(benchmark::State& state) {
    Input input;
    input.setHoldButton("LeftButton", true);
    input.updateActions();
    const bool moving = state.range(0) != 0;
    InputTapeWriter tape;
    tape.reserve(std::size_t(1) << 24);
    TapeFrame f;
    double now = 0.0;
    int i = 0;
    for (auto _ : state) {
        if (moving) input.setPointer(true, Vec2(float(i % 1280), 300.0f));
        now += 1.0 / 60.0;
        f.dt = 1.0 / 60.0;
        f.now = now;
        input.capture(f.input);
        tape.append(f);
        if (moving) input.beginFrame();
        ++i;
    }
    state.counters["bytesPerFrame"] = double(tape.bytes().size()) / double(std::max<std::uint32_t>(1, tape.frames()));
}
BENCHMARK(BM_CaptureAndAppend)->Arg(0)->Arg(1);

void BM_ReadAndRestore(benchmark::State& state) {
    Input input;
    input.setHoldButton("LeftButton", true);
    input.updateActions();
    InputTapeWriter tape;
    TapeFrame f;
    for (int i = 0; i < 36000; ++i) {
        input.setPointer(i % 3 == 0, Vec2(float(i % 1280), 300.0f));
        f.now += 1.0 / 60.0;
        input.capture(f.input);
        tape.append(f);
        input.beginFrame();
    }
    const int holds[] = {0};
    InputTapeReader reader(tape.bytes().data(), tape.bytes().size(), tape.frames());
    for (auto _ : state) {
        if (!reader.next(f)) reader = InputTapeReader(tape.bytes().data(), tape.bytes().size(), tape.frames());
        input.restore(f.input, holds, 1, nullptr, 0);
        benchmark::DoNotOptimize(input.touchCount());
    }
}
BENCHMARK(BM_ReadAndRestore);

} // namespace
} // namespace dl
