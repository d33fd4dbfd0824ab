#include "platform/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Every index runs exactly once, whatever the number of threads allowed, and
// the call returns only when all have run.
TEST(ParallelForTest, EachIndexRunsOnceBeforeTheCallReturns) {
    for (const std::size_t count : {0u, 1u, 7u, 45u, 1000u}) {
        for (const std::size_t threads : {0u, 1u, 2u, 8u, 64u}) {
            std::vector<std::atomic<int>> runs(count);
            ParallelFor(count, threads, [&runs](std::size_t i) { ++runs[i]; });
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(runs[i].load(), 1)
                    << "index " << i << " of " << count << ", " << threads << " threads";
        }
    }
}

} // namespace
