#pragma once

#include <array>
#include <bit>
#include <cstdint>

// A set of up to 192 tiles, numbered by the solver. The solver keys its table
// of refuted positions by the set of present tiles, so equality is exact.
class TileBits {
public:
    static constexpr int CAPACITY = 192;

    constexpr void Set(int i) { m_words[Word(i)] |= Bit(i); }
    constexpr void Reset(int i) { m_words[Word(i)] &= ~Bit(i); }
    constexpr bool Test(int i) const { return (m_words[Word(i)] & Bit(i)) != 0; }

    constexpr bool Any() const { return (m_words[0] | m_words[1] | m_words[2]) != 0; }
    constexpr bool Intersects(const TileBits& o) const {
        return ((m_words[0] & o.m_words[0]) | (m_words[1] & o.m_words[1]) | (m_words[2] & o.m_words[2])) != 0;
    }
    constexpr int Count() const { return Ones(m_words[0]) + Ones(m_words[1]) + Ones(m_words[2]); }

    constexpr TileBits& operator|=(const TileBits& o) {
        for (int w = 0; w < WORDS; ++w)
            m_words[w] |= o.m_words[w];
        return *this;
    }
    constexpr TileBits& operator&=(const TileBits& o) {
        for (int w = 0; w < WORDS; ++w)
            m_words[w] &= o.m_words[w];
        return *this;
    }
    constexpr TileBits Without(const TileBits& o) const {
        TileBits r = *this;
        for (int w = 0; w < WORDS; ++w)
            r.m_words[w] &= ~o.m_words[w];
        return r;
    }
    friend constexpr TileBits operator&(TileBits a, const TileBits& b) { return a &= b; }
    friend constexpr TileBits operator|(TileBits a, const TileBits& b) { return a |= b; }
    friend constexpr bool operator==(const TileBits&, const TileBits&) = default;

    // Calls f(i) for every member, in ascending order.
    template <typename F> constexpr void ForEach(F&& f) const {
        for (int w = 0; w < WORDS; ++w) {
            for (std::uint64_t bits = m_words[w]; bits != 0; bits &= bits - 1)
                f(w * 64 + std::countr_zero(bits));
        }
    }

    constexpr std::uint64_t WordAt(int w) const { return m_words[w]; }

private:
    static constexpr int WORDS = CAPACITY / 64;
    // Counted by hand: without a popcount instruction in the baseline the
    // library's count is a call.
    static constexpr int Ones(std::uint64_t x) {
        x -= (x >> 1) & 0x5555555555555555ull;
        x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return static_cast<int>((x * 0x0101010101010101ull) >> 56);
    }
    static constexpr int Word(int i) { return i >> 6; }
    static constexpr std::uint64_t Bit(int i) { return std::uint64_t{1} << (i & 63); }

    std::array<std::uint64_t, WORDS> m_words{};
};
