#include "platform/CMessageQueue.h"

#include <benchmark/benchmark.h>

namespace {

// The idle loop: waiting 200 ms for the next timer must cost next to no CPU
// time (compare the CPU column with the real-time one). A wait that spins or
// polls shows up here as CPU time close to the real time.
void BM_IdleWaitForTimer(benchmark::State& state) {
    CMessageQueue queue;
    for (auto _ : state) {
        queue.SetTimer(MAIN_WINDOW, 1, 200, nullptr);
        Message m;
        queue.Get(m);
        queue.KillTimer(MAIN_WINDOW, 1);
    }
}
BENCHMARK(BM_IdleWaitForTimer)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
