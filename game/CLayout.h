#pragma once

#include "game/BoardTypes.h"
#include "platform/CString.h"

// A board layout: exactly its positions are empty slots of the grid. The
// name is shown to the player and keys the per-layout statistics.
class CLayout {
public:
    TileGrid grid;
    CString version;
    CString name;
    CString author;
};
