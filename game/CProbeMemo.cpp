/*
 * Caches probing results in a table where the low bits of the hash pick a single entry; Remember
 * overwrites whatever it held, so Recall has to compare the generation and the full key before
 * using it.
 */
#include "game/CProbeMemo.h"

#include <algorithm>

CProbeMemo::CProbeMemo(int log2Entries) : m_size(std::size_t{1} << log2Entries) {}

void CProbeMemo::Clear() {
    NextGeneration(m_generation, m_entries);
}

bool CProbeMemo::Recall(const PositionKey& key, std::uint64_t hash, std::vector<Pair>& pairs) const {
    if (m_entries.empty())
        return false;
    const Entry& e = m_entries[static_cast<std::size_t>(hash) & (m_size - 1)];
    if (e.generation != m_generation || !(e.key == key))
        return false;
    pairs.assign(e.pairs.begin(), e.pairs.begin() + e.count);
    return true;
}

void CProbeMemo::Remember(const PositionKey& key, std::uint64_t hash, std::span<const Pair> pairs) {
    if (m_entries.empty())
        m_entries.resize(m_size);
    Entry& e = m_entries[static_cast<std::size_t>(hash) & (m_size - 1)];
    e.key = key;
    e.generation = m_generation;
    // With 11 pairs the first 8 are kept, as many as the fixed array holds.
    e.count = static_cast<std::uint8_t>(std::min(pairs.size(), MAX_PAIRS));
    std::copy_n(pairs.begin(), e.count, e.pairs.begin());
}
