#pragma once

#include <string>

struct _XDisplay;

namespace x11 {

// Ends a desktop launch (startup notification): the "remove" message with the
// launch's id, to every client that listens on the root window.
void SendLaunchEnd(_XDisplay* display, const std::string& id);

} // namespace x11
