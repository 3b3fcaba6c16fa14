// Per-frame cost of the runtime itself: ticks and routines, with no physics or rendering.
#include <benchmark/benchmark.h>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
struct Ticker : Component {
    float acc = 0;
    void onUpdate() override { acc += Time::deltaTime(); }
};
struct Waiter : Component {
    int laps = 0;
    // Never finishes: each resume adds one lap and suspends again at nextFrame, so a started loop
    // stays a load for the whole run.
    Routine loop() {
        for (;;) {
            co_await nextFrame();
            ++laps;
        }
    }
};
}  // namespace

static void BM_FrameWithTicksAndRoutines(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    Runtime rt{RuntimeOptions{"/nonexistent", 1}};
    HeadlessHost host(rt);
    for (int i = 0; i < components; ++i) rt.createObject("T")->addComponent<Ticker>();
    for (int i = 0; i < routines; ++i) {
        auto* w = rt.createObject("W")->addComponent<Waiter>();
        w->startRoutine(w->loop());
    }
    // These frames run before the timed loop, so work done only in the first two stays out of the
    // figures.
    host.runFrames(2);
    for (auto _ : state) host.runFrames(1);
    state.counters["components"] = components;
    state.counters["routines"] = routines;
}
// Args fill range(0) and range(1) in order: 10000 tickers and 1000 waiters, each on its own
// object, 11000 in all. The time reported is for one whole frame, not per component.
BENCHMARK(BM_FrameWithTicksAndRoutines)->Args({10000, 1000})->Unit(benchmark::kMicrosecond);
