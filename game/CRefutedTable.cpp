/*
 * Remembers positions in buckets of four entries: the hash picks the bucket, Insert takes the
 * first entry there from another generation, and Contains compares whole keys, so two positions
 * with the same hash are not confused.
 */
#include "game/CRefutedTable.h"

// The mask drops the two low bits, so buckets start at multiples of four: for 18, 0x3FFFF becomes
// 0x3FFFC. log2Entries must be at least 2, or a bucket would not fit.
CRefutedTable::CRefutedTable(int log2Entries)
    : m_size(std::size_t{1} << log2Entries), m_mask((m_size - 1) & ~(WAYS - 1)) {}

void CRefutedTable::Clear() {
    NextGeneration(m_generation, m_entries);
}

bool CRefutedTable::Contains(const PositionKey& key, std::uint64_t hash) const {
    if (m_entries.empty())
        return false;
    const Entry* bucket = &m_entries[Bucket(hash)];
    for (std::size_t i = 0; i < WAYS; ++i) {
        if (bucket[i].generation == m_generation && bucket[i].key == key)
            return true;
    }
    return false;
}

void CRefutedTable::Insert(const PositionKey& key, std::uint64_t hash) {
    if (m_entries.empty())
        m_entries.resize(m_size);
    Entry* bucket = &m_entries[Bucket(hash)];
    for (std::size_t i = 0; i < WAYS; ++i) {
        if (bucket[i].generation != m_generation) {
            bucket[i] = {key, m_generation};
            return;
        }
    }
    // Full: the high bits of the hash pick the way, so a run repeats exactly.
    bucket[hash >> 62] = {key, m_generation};
}
