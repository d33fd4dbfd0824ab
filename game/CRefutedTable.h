#pragma once

#include "game/TileBits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A position of the solver: the present tiles, and the pairs among them the
// search has ruled out (at most four, lower tile first, in ascending order).
struct PositionKey {
    static constexpr std::size_t MAX_RULED_OUT = 12;

    TileBits present;
    std::array<std::uint8_t, 2 * MAX_RULED_OUT> ruledOut{};
    friend constexpr bool operator==(const PositionKey&, const PositionKey&) = default;
};

// Starts a new generation of a table's entries, so that every entry counts as
// empty; when the counter wraps, the old stamps are wiped first.
template <class Entry> void NextGeneration(std::uint32_t& generation, std::vector<Entry>& entries) {
    if (++generation != 0)
        return;
    for (Entry& e : entries)
        e.generation = 0;
    generation = 1;
}

// Positions the solver has proven lost. The table has a fixed size and
// forgets old entries when full, which costs only repeated work: an entry
// found is always the very position asked for.
class CRefutedTable {
public:
    // 2^log2Entries entries of 40 bytes; the memory is taken at the first Insert.
    explicit CRefutedTable(int log2Entries = 18);

    // Forgets every entry, in constant time.
    void Clear();
    bool Contains(const PositionKey& key, std::uint64_t hash) const;
    void Insert(const PositionKey& key, std::uint64_t hash);

private:
    struct Entry {
        PositionKey key;
        std::uint32_t generation = 0;
    };
    static constexpr std::size_t WAYS = 4;

    std::size_t Bucket(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & m_mask; }

    std::vector<Entry> m_entries;
    std::size_t m_size;
    std::size_t m_mask;
    // Entries of another generation are empty.
    std::uint32_t m_generation = 1;
};
