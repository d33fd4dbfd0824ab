/*
 * Checks seeking and reading in a memory stream of 100 bytes that each hold their own index, so a
 * byte read also tells where it came from. Seek answers 1 or 0, and a refused seek leaves the
 * position alone. Read counts whole items, which may cover fewer bytes than it copied.
 */
#include "gfx/CMemoryStream.h"

#include <gtest/gtest.h>

namespace {

CMemoryStream HundredBytes() {
    std::vector<std::uint8_t> data(100);
    for (int i = 0; i < 100; ++i)
        data[i] = static_cast<std::uint8_t>(i);
    return CMemoryStream(std::move(data), IMAGE_FORMAT_PNG);
}

TEST(MemoryStream, SeekRules) {
    CMemoryStream s = HundredBytes();
    EXPECT_EQ(s.Seek(40, 0), 1);
    EXPECT_EQ(s.Seek(-1, 0), 0) << "a negative position is refused";
    EXPECT_EQ(s.Tell(), 40u);
    // From 40, a step of -50 would end at -10 and is refused; -30 ends at 10.
    EXPECT_EQ(s.Seek(-50, 1), 0);
    EXPECT_EQ(s.Seek(-30, 1), 1);
    EXPECT_EQ(s.Tell(), 10u);
    EXPECT_EQ(s.Seek(0, 3), 0) << "unknown origin";
    // A position past the end is allowed: 100 + 10 = 110, from where Read delivers nothing.
    EXPECT_EQ(s.Seek(10, 2), 1);
    EXPECT_EQ(s.Tell(), 110u);
    std::uint8_t buf[8];
    EXPECT_EQ(s.Read(buf, 1, 8), 0u);
    EXPECT_TRUE(s.IsAtEnd());
    EXPECT_TRUE(s.IsPastEnd());
}

TEST(MemoryStream, ReadCountsWholeItems) {
    CMemoryStream s = HundredBytes();
    std::uint8_t buf[128] = {};
    ASSERT_EQ(s.Seek(94, 0), 1);
    EXPECT_EQ(s.Read(buf, 4, 4), 1u) << "six bytes left: one whole item";
    // All six bytes, 94 to 99, were copied although only the first four make an item.
    EXPECT_EQ(buf[5], 99);
    EXPECT_EQ(s.Tell(), 100u) << "the position advances by the bytes copied";
    EXPECT_TRUE(s.IsAtEnd());
    EXPECT_FALSE(s.IsPastEnd());
    s.Seek(0, 0);
    EXPECT_EQ(s.Read(nullptr, 1, 4), 0u);
    EXPECT_EQ(s.Read(buf, 0, 4), 0u);
    EXPECT_EQ(s.Read(buf, SIZE_MAX, 2), 0u) << "an item larger than the data: bytes copied, no whole item";
    EXPECT_EQ(s.Tell(), 100u);
    s.Seek(0, 0);
    EXPECT_EQ(s.Read(buf, 2, SIZE_MAX), 50u) << "a product beyond size_t reads what is there";
}

TEST(MemoryStream, ClosedStreamHasNoData) {
    CMemoryStream s = HundredBytes();
    s.Close();
    std::uint8_t buf[4];
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.Read(buf, 1, 4), 0u);
    EXPECT_EQ(s.Seek(0, 0), 0);
    EXPECT_EQ(s.Tell(), 0xFFFFFFFFu);
    EXPECT_EQ(s.Size(), 0xFFFFFFFFu);
    EXPECT_TRUE(s.IsAtEnd());
}

} // namespace
