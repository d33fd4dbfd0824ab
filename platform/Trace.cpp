/*
 * Sends trace lines to one sink at a time: a file, standard error or a string in memory. The
 * functions that switch sinks close the old one under the mutex before they set the new state, and
 * Write takes the same mutex, so a line goes whole to one sink. g_enabled mirrors that state for
 * Trace, which reads it without the lock to skip the formatting.
 */
#include "platform/Trace.h"

#include "platform/Utf.h"

#include <cstdio>
#include <mutex>

namespace trace {

std::atomic<bool> g_enabled{false};

namespace {

std::mutex g_mutex;
std::FILE* g_file = nullptr;
bool g_ownsFile = false;
bool g_capture = false;
std::u16string g_captured;

// The caller holds g_mutex. Standard error is only borrowed (g_ownsFile stays false), so it is
// dropped without being closed.
void CloseLocked() {
    if (g_file && g_ownsFile)
        std::fclose(g_file);
    g_file = nullptr;
    g_ownsFile = false;
    g_capture = false;
}

// Control characters (the arrow labels are code units 16 to 19) would reach
// the terminal raw; they are written as their code points. Line breaks and tabs
// stay what they are.
std::u16string Printable(std::u16string_view line) {
    std::u16string out;
    out.reserve(line.size());
    for (char16_t c : line) {
        if ((c < 0x20 && c != u'\n' && c != u'\r' && c != u'\t') || c == 0x7F) {
            static constexpr char16_t digits[] = u"0123456789ABCDEF";
            out += u"U+00";
            // The code unit 16 (0x10) gives the digits 1 and 0, so it is written as U+0010.
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

void Write(std::u16string_view raw) {
    const std::u16string line = Printable(raw);
    std::lock_guard lock(g_mutex);
    // Tested again under the lock, since the sink may have changed after Trace read g_enabled.
    if (g_capture) {
        g_captured += line;
        return;
    }
    if (!g_file)
        return;
    const std::string bytes = Utf16ToUtf8(line);
    std::fwrite(bytes.data(), 1, bytes.size(), g_file);
    std::fflush(g_file);
}

bool EnableFile(const std::string& path) {
    std::lock_guard lock(g_mutex);
    CloseLocked();
    if (path == "-") {
        g_file = stderr;
    } else {
        g_file = std::fopen(path.c_str(), "w");
        g_ownsFile = g_file != nullptr;
    }
    g_enabled = g_file != nullptr;
    return g_file != nullptr;
}

void EnableCapture() {
    std::lock_guard lock(g_mutex);
    CloseLocked();
    g_capture = true;
    g_captured.clear();
    g_enabled = true;
}

std::u16string TakeCaptured() {
    std::lock_guard lock(g_mutex);
    std::u16string out;
    out.swap(g_captured);
    return out;
}

void Disable() {
    std::lock_guard lock(g_mutex);
    CloseLocked();
    g_captured.clear();
    g_enabled = false;
}

} // namespace trace
