#pragma once

#include "platform/CString.h"

#include <atomic>
#include <string>

// The one diagnostic sink. It discards every line unless the platform enabled
// it (--trace FILE, or "-" for standard error); tests may capture lines.
namespace trace {

extern std::atomic<bool> g_enabled;

void Write(std::u16string_view line);

// Enables output to a file ("-" is standard error). Returns false when the file
// cannot be opened; tracing then stays off.
bool EnableFile(const std::string& path);
// Sends every line to an in-memory log instead (tests); Disable() stops it.
void EnableCapture();
std::u16string TakeCaptured();
void Disable();

} // namespace trace

template <class... Args> void Trace(std::u16string_view format, const Args&... args) {
    if (!trace::g_enabled.load(std::memory_order_relaxed))
        return;
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    trace::Write(CString::FormatList(format, std::span<const FormatArg>(list, sizeof...(Args))));
}
