/*
 * Prints the caption and the right-trimmed text as one UTF-8 line on standard error, then passes
 * the untrimmed text to the handler in the atomic pointer, if set.
 */
#include "platform/MessageBox.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<MessageBoxHandler> g_handler{nullptr};

} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
    g_handler = handler;
}

void ShowMessageBox(const CString& text, const CString& caption, std::uint32_t flags) {
    CString line = text;
    line.TrimRight();
    std::fprintf(stderr, "%s: %s\n", caption.ToUtf8().c_str(), line.ToUtf8().c_str());
    std::fflush(stderr);
    if (MessageBoxHandler handler = g_handler.load())
        handler(text, caption, flags);
}
