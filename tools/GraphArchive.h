#pragma once

#include "platform/Status.h"
#include "tools/CFontLibrary.h"
#include "tools/CPictureSink.h"

#include <string>

// "graph.dat" (scale 1, 96 dpi) or "graph_hi.dat" (scale 2, 192 dpi): the
// screens' backgrounds, the button skins, the two font sheets, the small tile
// of the layout preview and the frames of the tap animation.
HRESULT WriteGraphArchive(const std::string& path, int scale, const CFontLibrary& fonts, CPictureSink& sink);
