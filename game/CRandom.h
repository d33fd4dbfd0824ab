#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The Mersenne Twister MT19937 as in the 1998 reference code: multiplicative
// seeding, the whole state regenerated every 624 draws. An unseeded generator
// seeds itself from the clock just before its first draw.
class CRandom {
public:
    // The reference code's default seed; it replaces 0, which would leave the
    // state all zeros and every draw 0.
    static constexpr std::uint32_t DEFAULT_SEED = 4357;

    CRandom() = default;
    explicit CRandom(std::uint32_t seed) { Seed(seed); }

    void Seed(std::uint32_t seed);
    bool IsSeeded() const { return m_seeded; }

    std::uint32_t Next();
    // A value in 0..n-1: the high half of draw × n.
    std::uint32_t RandomBelow(std::uint32_t n);

    // The low 32 bits of the count of 100 ns intervals since 1601-01-01 UTC.
    static std::uint32_t TimeSeed();

private:
    void Regenerate();

    std::array<std::uint32_t, 624> m_state{};
    std::size_t m_index = 624;
    bool m_seeded = false;
};
