// Engine frame cost: 1,000 active objects each carrying one updating component.
#include <benchmark/benchmark.h>

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"

namespace dl {
namespace {

class Spinner : public Component {
public:
    float angle = 0.0f;
    void update() override { angle += engine().time().deltaTime * 90.0f; }
};

DL_COMPONENT(Spinner) { b.field("angle", &Spinner::angle); }

void BM_EngineFrame1000Components(benchmark::State& state) {
    Engine engine(EngineConfig{}, std::make_unique<FixedClock>());
    // No fixed steps: this measures the update path alone.
    engine.time().fixedDeltaTime = 1e9f;
    for (int i = 0; i < 1000; ++i) engine.createObject("o" + std::to_string(i))->addComponent<Spinner>();
    engine.frame();
    for (auto _ : state) engine.frame();
    // Printed as updates per second; its inverse is the cost of one update.
    state.counters["component_updates"] = benchmark::Counter(1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EngineFrame1000Components)->Unit(benchmark::kMicrosecond);

void BM_FindWithTag(benchmark::State& state) {
    Engine engine(EngineConfig{}, std::make_unique<FixedClock>());
    for (int i = 0; i < 1000; ++i) engine.createObject("o" + std::to_string(i))->setTag(i % 10 ? "hurdle" : "Player");
    for (auto _ : state) benchmark::DoNotOptimize(engine.findWithTag("Player"));
}
BENCHMARK(BM_FindWithTag);

} // namespace
} // namespace dl
