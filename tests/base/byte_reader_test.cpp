// The byte reader: both byte orders, skips and views, and failure past the end of the span.
#include "base/byte_reader.h"

#include <gtest/gtest.h>

#include <array>

TEST(ByteReader, ReadsBothByteOrdersAndFailsPastTheEnd) {
    const std::array<u8, 7> data{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde};
    ByteReader r(data);
    EXPECT_EQ(r.be16(), 0x1234);
    EXPECT_EQ(r.le32(), 0xbc9a7856u);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.be16(), 0); // one byte left: refused whole
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.at_end());
}

TEST(ByteReader, SkipAndBytesNeverReachPastTheSpan) {
    const std::array<u8, 4> data{1, 2, 3, 4};
    ByteReader r(data);
    r.skip(3);
    EXPECT_TRUE(r.bytes(2).empty());
    EXPECT_FALSE(r.ok());
    ByteReader h(data);
    h.skip(~u64{0});
    EXPECT_FALSE(h.ok());
    EXPECT_EQ(h.remaining(), 0u);
}
