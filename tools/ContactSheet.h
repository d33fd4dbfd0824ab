#pragma once

#include "platform/Status.h"
#include "tools/CFontLibrary.h"
#include "tools/CPictureSink.h"

#include <string>

// One PNG for review: every picture at its real size and enlarged, grouped by
// archive; tile pictures also as the 96-dpi loader shows them.
HRESULT WriteContactSheet(const std::string& path, const CPictureSink& sink, const CFontLibrary& fonts);
