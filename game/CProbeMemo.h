#pragma once

#include "game/CRefutedTable.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// What probing found out about a position: the pairs it ruled out. Restarts
// run through the same first positions again and again; this spares them
// the probing. A forgotten or cut entry only costs work: any part of what
// probing found is still true.
class CProbeMemo {
public:
    using Pair = std::pair<std::uint8_t, std::uint8_t>;
    static constexpr std::size_t MAX_PAIRS = 8;

    explicit CProbeMemo(int log2Entries = 14);

    void Clear();
    bool Recall(const PositionKey& key, std::uint64_t hash, std::vector<Pair>& pairs) const;
    void Remember(const PositionKey& key, std::uint64_t hash, std::span<const Pair> pairs);

private:
    struct Entry {
        PositionKey key;
        std::uint32_t generation = 0;
        std::uint8_t count = 0;
        std::array<Pair, MAX_PAIRS> pairs{};
    };

    std::vector<Entry> m_entries;
    std::size_t m_size;
    std::uint32_t m_generation = 1;
};
