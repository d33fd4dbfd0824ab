/*
 * Prints a message to standard error first, then passes it to the optional handler.
 */
#include "platform/MessageBox.h"

#include <cstdio>

void ShowMessageBox(MessageBoxHandler handler, const CString& text, const CString& caption,
                    std::uint32_t flags) {
    CString line = text;
    // Trimmed so that a trailing newline prints no blank line; the handler still gets the
    // untouched text.
    line.TrimRight();
    std::fprintf(stderr, "%s: %s\n", caption.ToUtf8().c_str(), line.ToUtf8().c_str());
    std::fflush(stderr);
    if (handler)
        handler(text, caption, flags);
}
