#pragma once

#include "tools/CCanvas.h"

#include <memory>
#include <string>
#include <vector>

// Collects every picture the generator makes for the contact sheet: the name it
// is shipped under and its pixels.
class CPictureSink {
public:
    struct Entry {
        std::string group; // the archive, e.g. "graph.dat"
        std::string name;  // the member name
        std::unique_ptr<CCanvas> picture;
    };

    void Add(const std::string& group, const std::string& name, const CCanvas& picture);
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

// Sets the top-left pixel of every 2 x 2 block to the block's average, so that
// a nearest-neighbour halving (what the game's loader does for 96-dpi screens)
// gives a smooth picture instead of every other pixel.
void PrepareForHalving(CCanvas& canvas);
