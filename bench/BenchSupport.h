#pragma once

#include "platform/CString.h"
#include "platform/Status.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace bench {

// A failed step leaves no figure to report.
inline bool Ok(benchmark::State& state, HRESULT hr) {
    if (Failed(hr))
        state.SkipWithError("a step failed");
    return Succeeded(hr);
}

// The program folder of this build, with the data the program reads.
inline CString ProgramFolder() {
    return CString::FromUtf8(JW_PROGRAM_DIR);
}

// A per-user folder of its own, so that no saved game or setting of the
// person running the benchmarks is read or written.
inline void UseScratchHome() {
    static const std::string home = [] {
        std::string t = "/tmp/jadewick-bench-XXXXXX";
        const char* made = ::mkdtemp(t.data());
        return std::string(made ? made : "/tmp");
    }();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        ::setenv(name, home.c_str(), 1);
}

} // namespace bench
