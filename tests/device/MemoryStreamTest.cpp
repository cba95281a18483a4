/*
 * Checks a growable byte buffer with one position shared by reads and writes. Each test works on
 * its own stream and follows how calls move that position or change the buffer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/device/MemoryStream.h"

using Engine::MemoryStream;
using Bytes = std::vector<std::uint8_t>;

TEST(MemoryStream, WritingInsideOverwritesAndPastTheEndGrows) {
    MemoryStream ms(Bytes{1, 2, 3, 4});
    ms.Seek(2);
    // From position 2 of 4, two bytes are overwritten and the third extends the buffer to 5.
    ms.Write(Bytes{9, 8, 7});
    EXPECT_EQ(ms.Buffer(), (Bytes{1, 2, 9, 8, 7}));
    EXPECT_EQ(ms.Position(), 5u);
    ms.Seek(0);
    ms.WriteByte(6);
    EXPECT_EQ(ms.Buffer(), (Bytes{6, 2, 9, 8, 7}));
    EXPECT_EQ(ms.Position(), 1u);
}

TEST(MemoryStream, ReadsStopAtTheEnd) {
    MemoryStream ms(Bytes{1, 2, 3});
    EXPECT_EQ(ms.ReadByte(), 1);
    std::uint8_t dst[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    // One byte is already consumed, so only two of the five requested are delivered.
    EXPECT_EQ(ms.Read(dst, 5), 2u);
    EXPECT_EQ(dst[0], 2);
    EXPECT_EQ(dst[1], 3);
    EXPECT_EQ(dst[2], 0xEE);  // nothing written beyond what was read
    EXPECT_TRUE(ms.AtEnd());
    EXPECT_EQ(ms.Read(dst, 5), 0u);
    // The end is reported as -1, which no byte value can equal, and the position stays put.
    EXPECT_EQ(ms.ReadByte(), -1);
    EXPECT_EQ(ms.Position(), 3u);
}

TEST(MemoryStream, SeekIsClampedSoWritesLeaveNoGap) {
    MemoryStream ms(Bytes{1, 2, 3});
    // The position stops at the length, 3, so the next write appends without filler.
    ms.Seek(100);
    EXPECT_EQ(ms.Position(), 3u);
    EXPECT_TRUE(ms.AtEnd());
    ms.WriteByte(4);
    EXPECT_EQ(ms.Buffer(), (Bytes{1, 2, 3, 4}));
}

TEST(MemoryStream, EmptyStreamAndEmptyWrites) {
    MemoryStream ms;
    EXPECT_TRUE(ms.AtEnd());
    EXPECT_EQ(ms.ReadByte(), -1);
    EXPECT_EQ(ms.Read(nullptr, 0), 0u);
    ms.Write(nullptr, 0);
    EXPECT_EQ(ms.Length(), 0u);
    EXPECT_EQ(ms.Position(), 0u);
}

TEST(MemoryStream, ToArrayIsASnapshot) {
    MemoryStream ms;
    ms.Write(Bytes{1, 2});
    Bytes copy = ms.ToArray();
    ms.WriteByte(3);
    EXPECT_EQ(copy, (Bytes{1, 2}));
    EXPECT_EQ(ms.Length(), 3u);
}
