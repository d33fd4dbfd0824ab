#pragma once

#include "platform/Status.h"

#include <string>
#include <string_view>

// Writes a whole output file through a temporary file beside it, renamed over
// the old one, so that a failed run leaves the old file in place.
HRESULT WriteOutputFile(const std::string& path, std::string_view bytes);
