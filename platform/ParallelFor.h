#pragma once

#include <cstddef>
#include <functional>

// Runs body(0) .. body(count - 1), each exactly once, on the calling thread
// and up to maxThreads - 1 helpers (never more than the processors, nor than
// there is work); returns when all have run. Without helpers (one processor, or
// none could be started) the calling thread runs them all. The body must not
// throw and must not depend on the order of the calls.
void ParallelFor(std::size_t count, std::size_t maxThreads, const std::function<void(std::size_t)>& body);
