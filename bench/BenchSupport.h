#pragma once

#include "platform/CString.h"
#include "platform/Status.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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
// person running the benchmarks is read or written; it goes when the
// benchmarks end.
inline void UseScratchHome() {
    struct Scratch {
        std::string path;
        Scratch() {
            std::string t = (std::filesystem::temp_directory_path() / "jadewick-bench-XXXXXX").string();
            if (::mkdtemp(t.data()))
                path = t;
        }
        ~Scratch() {
            std::error_code ignored;
            if (!path.empty())
                std::filesystem::remove_all(path, ignored);
        }
    };
    static const Scratch home;
    const std::string& folder = home.path.empty() ? std::string("/tmp") : home.path;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        ::setenv(name, folder.c_str(), 1);
}

} // namespace bench
