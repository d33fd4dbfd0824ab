/*
 * Shares the calls out through one atomic counter: whichever thread is free takes the next index,
 * so long and short calls even out, and the calling thread works beside its helpers.
 */
#include "platform/ParallelFor.h"

#include "platform/CThread.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <thread>

void ParallelFor(std::size_t count, std::size_t maxThreads, const std::function<void(std::size_t)>& body) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            body(i);
    };
    // hardware_concurrency may return 0 when it cannot tell, which counts as one processor here.
    // With maxThreads 8, 4 processors and count 3, total is 3 and helpers is 2.
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t total = std::min({maxThreads, processors, count});
    const std::size_t helpers = total > 1 ? total - 1 : 0;
    // The helpers' destructors wait for them.
    std::unique_ptr<CThread[]> threads(helpers ? new (std::nothrow) CThread[helpers] : nullptr);
    for (std::size_t i = 0; threads && i < helpers; ++i) {
        if (Failed(threads[i].Start([&work]() -> std::uint32_t {
                work();
                return 0;
            })))
            break; // the ones that did start, and this thread, do the rest
    }
    work();
    for (std::size_t i = 0; threads && i < helpers; ++i)
        (void)threads[i].Join();
}
