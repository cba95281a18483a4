/*
 * Checks a fixed-capacity text builder by chaining appends and comparing its view and its C
 * string. Every test builds its own text object, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/device/FixedText.h"

using Engine::FixedText;

TEST(FixedText, FormatsNumbersWithoutTheCLibrary) {
    FixedText text;
    text.AppendDecimal(0).Append(" ").AppendDecimal(std::numeric_limits<std::uint64_t>::max());
    text.Append(" ").AppendSigned(-42).Append(" ");
    text.AppendSigned(std::numeric_limits<std::int64_t>::min()).Append(" ").AppendHex(0xbeef);
    EXPECT_EQ(text.View(), "0 18446744073709551615 -42 -9223372036854775808 0x000000000000beef");
    EXPECT_STREQ(text.CStr(), std::string(text.View()).c_str());
}

TEST(FixedText, PrintableKeepsOneLine) {
    FixedText text;
    // Tab, newline, carriage return and 0x7f each turn into one space, hence the two spaces after
    // c.
    text.AppendPrintable("a\nb\tc\r\x7f\xc3\xa9");
    EXPECT_EQ(text.View(), "a b c  \xc3\xa9") << "control bytes go, UTF-8 stays";
}

TEST(FixedText, OverflowTruncatesAndIsRemembered) {
    FixedText text;
    std::string big(FixedText::kCapacity - 2, 'x');
    text.Append(big);
    EXPECT_FALSE(text.Truncated());
    // Two bytes are free here, so of the four only "ab" is kept and the truncated flag is set.
    text.Append("abcd");
    EXPECT_TRUE(text.Truncated());
    EXPECT_EQ(text.Size(), FixedText::kCapacity);
    EXPECT_EQ(text.View(), big + "ab");
    EXPECT_EQ(std::string(text.CStr()).size(), FixedText::kCapacity) << "still terminated";
    text.Clear();
    EXPECT_FALSE(text.Truncated());
    EXPECT_EQ(text.View(), "");
}
