#include "platform/CMessageQueue.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

namespace {

// The idle loop: waiting 200 ms for the next timer must cost next to no CPU
// time (compare the CPU column with the real-time one). A wait that spins or
// polls shows up here as CPU time close to the real time.
void BM_IdleWaitForTimer(benchmark::State& state) {
    CMessageQueue& queue = CMessageQueue::Instance();
    queue.Reset();
    UseVirtualClock(false);
    for (auto _ : state) {
        SetTimer(MAIN_WINDOW, 1, 200, nullptr);
        Message m;
        queue.Get(m);
        KillTimer(MAIN_WINDOW, 1);
    }
    queue.Reset();
}
BENCHMARK(BM_IdleWaitForTimer)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
