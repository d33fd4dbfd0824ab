/*
 * Produces random numbers from a block of 624 state words. Next seeds the generator if needed, has
 * Regenerate rework the block once it is used up, and scrambles one word per draw; RandomBelow
 * scales a draw to a range. Equal seeds give equal sequences.
 */
#include "game/CRandom.h"

#include <chrono>

namespace {

constexpr std::size_t MT_N = 624;
constexpr std::size_t MT_M = 397;
constexpr std::uint32_t MATRIX_A = 0x9908B0DFu;
constexpr std::uint32_t UPPER_MASK = 0x80000000u;
constexpr std::uint32_t LOWER_MASK = 0x7FFFFFFFu;

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t EPOCH_DIFFERENCE = 116444736000000000ull;

} // namespace

void CRandom::Seed(std::uint32_t seed) {
    m_state[0] = seed != 0 ? seed : DEFAULT_SEED;
    for (std::size_t i = 1; i < MT_N; ++i)
        m_state[i] = 69069u * m_state[i - 1];
    // Marks the block as used up, so that the first draw regenerates it.
    m_index = MT_N;
    m_seeded = true;
}

void CRandom::Regenerate() {
    const auto twist = [this](std::size_t k, std::size_t next, std::size_t far) {
        const std::uint32_t y = (m_state[k] & UPPER_MASK) | (m_state[next] & LOWER_MASK);
        m_state[k] = m_state[far] ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
    };
    std::size_t k = 0;
    for (; k < MT_N - MT_M; ++k)
        twist(k, k + 1, k + MT_M);
    // From here the far word wraps to the front and is already a new one: k = 227 reads word 227 +
    // 397 - 624 = 0.
    for (; k < MT_N - 1; ++k)
        twist(k, k + 1, k + MT_M - MT_N);
    twist(MT_N - 1, 0, MT_M - 1);
    m_index = 0;
}

std::uint32_t CRandom::Next() {
    if (!m_seeded)
        Seed(TimeSeed());
    if (m_index >= MT_N)
        Regenerate();
    std::uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

std::uint32_t CRandom::RandomBelow(std::uint32_t n) {
    // The product needs 64 bits. A draw of 0x80000000 with n = 10 gives 5.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(Next()) * n) >> 32);
}

std::uint32_t CRandom::TimeSeed() {
    using namespace std::chrono;
    const auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    const std::uint64_t intervals = static_cast<std::uint64_t>(since1970 / 100) + EPOCH_DIFFERENCE;
    const auto seed = static_cast<std::uint32_t>(intervals);
    return seed != 0 ? seed : CRandom::DEFAULT_SEED;
}
