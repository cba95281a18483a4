/*
 * Pins down the binary format that ParseUtil writes to and reads from a MemoryStream. Numbers go
 * high byte first, while strings, arrays and lists start with a 16-bit count. One table fixes the
 * exact bytes, round trips check that values survive, and a mixed record shows that fields stay
 * aligned. Further cases cut data short or exceed the 16-bit count, where the reader must return
 * what is there and the writer must shorten what it stores. Reads have to follow the order of the
 * writes, after a Seek back to the start.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/device/Log.h"
#include "utils/ParseUtil.h"

using Engine::MemoryStream;
using Game::Utils::ParseUtil;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Runs one writer on a fresh stream, so the result holds nothing but that writer's output.
template <typename Write>
Bytes Written(Write write) {
    MemoryStream ms;
    write(ms);
    return ms.ToArray();
}

// Counts warnings while quietening stderr, for tests that provoke them on purpose.
class WarningCounter {
  public:
    // The sink captures this, so the counter must stay where it is until its destructor has
    // removed the sink.
    WarningCounter() {
        Engine::Log::SetEchoToStderr(false);
        id = Engine::Log::AddSink([this](Engine::LogLevel level, std::string_view) {
            if (level == Engine::LogLevel::Warning) ++count;
        });
    }
    // Removing the sink first ends the use of this before the object goes away. Being in a
    // destructor, it also happens when a failed assertion leaves the test early.
    ~WarningCounter() {
        Engine::Log::RemoveSink(id);
        Engine::Log::SetEchoToStderr(true);
    }
    int count = 0;

  private:
    // The handle from AddSink, kept because RemoveSink needs it.
    int id;
};

}  // namespace

// One row of the encoding table. The name also becomes the end of the test's name, so it must be
// unique and made of characters GoogleTest accepts there.
struct EncodingCase {
    const char* name;
    std::function<void(MemoryStream&)> write;
    Bytes expected;
};

// GoogleTest finds this through the type's namespace and prints the name on failure; otherwise it
// would dump the struct as raw bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseUtilEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(ParseUtilEncoding, WritesTheseBytes) {
    EXPECT_EQ(Written(GetParam().write), GetParam().expected);
}

// Some rows worked out: 258 is 0x0102, so it is stored as 01 02. 0x12345 does not fit in 16 bits
// and keeps 0x2345, and 40000 written as signed keeps its bit pattern 0x9C40. -2.5 is -1.25 times
// 2, which as an IEEE float is 0xC0200000. Missing and empty strings or arrays both become a count
// of zero, so the bytes cannot tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Fields, ParseUtilEncoding,
    ::testing::Values(
        EncodingCase{"byte", [](auto& ms) { ParseUtil::WriteByte(ms, 0xAB); }, {0xAB}},
        EncodingCase{"boolTrue", [](auto& ms) { ParseUtil::WriteBool(ms, true); }, {0x01}},
        EncodingCase{"boolFalse", [](auto& ms) { ParseUtil::WriteBool(ms, false); }, {0x00}},
        EncodingCase{"uint16", [](auto& ms) { ParseUtil::WriteUInt16(ms, 258); }, {0x01, 0x02}},
        EncodingCase{
            "uint16Unsigned", [](auto& ms) { ParseUtil::WriteUInt16(ms, 65534u); }, {0xFF, 0xFE}},
        EncodingCase{"uint16KeepsLowBits",
                     [](auto& ms) { ParseUtil::WriteUInt16(ms, 0x12345); },
                     {0x23, 0x45}},
        EncodingCase{
            "int16Negative", [](auto& ms) { ParseUtil::WriteInt16(ms, -2); }, {0xFF, 0xFE}},
        EncodingCase{
            "int16KeepsLowBits", [](auto& ms) { ParseUtil::WriteInt16(ms, 40000); }, {0x9C, 0x40}},
        EncodingCase{
            "int32One", [](auto& ms) { ParseUtil::WriteInt32(ms, 1); }, {0x00, 0x00, 0x00, 0x01}},
        EncodingCase{"int32Order",
                     [](auto& ms) { ParseUtil::WriteInt32(ms, 0x01020304); },
                     {0x01, 0x02, 0x03, 0x04}},
        EncodingCase{"int32Negative",
                     [](auto& ms) { ParseUtil::WriteInt32(ms, -2); },
                     {0xFF, 0xFF, 0xFF, 0xFE}},
        EncodingCase{"long",
                     [](auto& ms) { ParseUtil::WriteLong(ms, 0x0102030405060708); },
                     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
        EncodingCase{"longNegative",
                     [](auto& ms) { ParseUtil::WriteLong(ms, -2); },
                     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        EncodingCase{"floatOne",
                     [](auto& ms) { ParseUtil::WriteFloat32(ms, 1.0f); },
                     {0x3F, 0x80, 0x00, 0x00}},
        EncodingCase{"floatNegative",
                     [](auto& ms) { ParseUtil::WriteFloat32(ms, -2.5f); },
                     {0xC0, 0x20, 0x00, 0x00}},
        EncodingCase{"stringEmpty", [](auto& ms) { ParseUtil::WriteString(ms, ""); }, {0, 0}},
        EncodingCase{
            "stringMissing", [](auto& ms) { ParseUtil::WriteString(ms, std::nullopt); }, {0, 0}},
        EncodingCase{"stringAscii",
                     [](auto& ms) { ParseUtil::WriteString(ms, "ab"); },
                     {0x00, 0x02, 'a', 'b'}},
        // Measured in UTF-8 bytes: two characters, three bytes.
        EncodingCase{"stringAccented",
                     [](auto& ms) {
                         // The literal is split because "a" is a hex digit: joined up, it would be
                         // read as part of the \xA9 escape.
                         ParseUtil::WriteString(ms,
                                                "\xC3\xA9"
                                                "a");
                     },
                     {0x00, 0x03, 0xC3, 0xA9, 'a'}},
        EncodingCase{
            "arrayMissing", [](auto& ms) { ParseUtil::WriteArray(ms, std::nullopt); }, {0, 0}},
        EncodingCase{"arrayEmptyInt",
                     [](auto& ms) { ParseUtil::WriteArray(ms, std::vector<std::int32_t>{}); },
                     {0, 0}},
        EncodingCase{"arrayBytes",
                     [](auto& ms) {
                         ParseUtil::WriteArray(ms, Bytes{1, 2});
                     },
                     {0x00, 0x02, 0x01, 0x02}},
        EncodingCase{"arrayInts",
                     [](auto& ms) {
                         // The count is in elements, not bytes: two integers give 00 02 followed
                         // by eight bytes.
                         ParseUtil::WriteArray(ms, std::vector<std::int32_t>{1, -1});
                     },
                     {0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
        EncodingCase{"arrayFloats",
                     [](auto& ms) { ParseUtil::WriteArray(ms, std::vector<float>{1.0f}); },
                     {0x00, 0x01, 0x3F, 0x80, 0x00, 0x00}},
        EncodingCase{"arrayStrings",
                     [](auto& ms) { ParseUtil::WriteArray(ms, std::vector<std::string>{"a", ""}); },
                     {0x00, 0x02, 0x00, 0x01, 'a', 0x00, 0x00}},
        EncodingCase{"listInts",
                     [](auto& ms) { ParseUtil::WriteList(ms, std::vector<std::int32_t>{7}); },
                     {0x00, 0x01, 0x00, 0x00, 0x00, 0x07}},
        EncodingCase{"listStringsEmpty",
                     [](auto& ms) { ParseUtil::WriteList(ms, std::vector<std::string>{}); },
                     {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseUtil, SixteenBitsReadSignedOrUnsigned) {
    // The same two bytes appear twice, so only the reader's choice of sign makes the difference
    // between -2 and 65534.
    MemoryStream ms(Bytes{0xFF, 0xFE, 0xFF, 0xFE});
    EXPECT_EQ(ParseUtil::ReadInt16(ms), -2);
    EXPECT_EQ(ParseUtil::ReadUInt16(ms), 65534);
}

// The reader compares with 1 and does not test for non-zero, so 0x02 and 0xFF both read as false.
TEST(ParseUtil, BoolIsTrueOnlyForOne) {
    MemoryStream ms(Bytes{0x00, 0x01, 0x02, 0xFF});
    EXPECT_FALSE(ParseUtil::ReadBool(ms));
    EXPECT_TRUE(ParseUtil::ReadBool(ms));
    EXPECT_FALSE(ParseUtil::ReadBool(ms));
    EXPECT_FALSE(ParseUtil::ReadBool(ms));
}

TEST(ParseUtil, NumbersRoundTripAtTheirLimits) {
    using L16 = std::numeric_limits<std::int16_t>;
    using L32 = std::numeric_limits<std::int32_t>;
    using L64 = std::numeric_limits<std::int64_t>;
    // Values that a conversion or an ordinary comparison could lose: a negative zero, the smallest
    // denormal, an infinity and a NaN whose low bits carry data.
    const std::vector<float> floats = {0.0f,
                                       -0.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::bit_cast<float>(0x7FC01234u)};  // NaN with payload
    MemoryStream ms;
    for (int v : {int{L16::min()}, int{L16::max()}, 0})
        ParseUtil::WriteInt16(ms, v);
    for (unsigned v : {0u, 65535u})
        ParseUtil::WriteUInt16(ms, v);
    for (std::int32_t v : {L32::min(), L32::max()})
        ParseUtil::WriteInt32(ms, v);
    for (std::int64_t v : {L64::min(), L64::max()})
        ParseUtil::WriteLong(ms, v);
    for (float v : floats)
        ParseUtil::WriteFloat32(ms, v);

    // Writing left the position at the end, so without this the reads would find nothing.
    ms.Seek(0);
    EXPECT_EQ(ParseUtil::ReadInt16(ms), L16::min());
    EXPECT_EQ(ParseUtil::ReadInt16(ms), L16::max());
    EXPECT_EQ(ParseUtil::ReadInt16(ms), 0);
    EXPECT_EQ(ParseUtil::ReadUInt16(ms), 0);
    EXPECT_EQ(ParseUtil::ReadUInt16(ms), 65535);
    EXPECT_EQ(ParseUtil::ReadInt32(ms), L32::min());
    EXPECT_EQ(ParseUtil::ReadInt32(ms), L32::max());
    EXPECT_EQ(ParseUtil::ReadLong(ms), L64::min());
    EXPECT_EQ(ParseUtil::ReadLong(ms), L64::max());
    for (float v : floats) {
        // Bits are compared, not values, because a NaN is unequal to itself and -0.0 equals 0.0,
        // so == would fail on the first and miss a lost sign on the second.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ParseUtil::ReadFloat32(ms)),
                  std::bit_cast<std::uint32_t>(v));
    }
    // Nothing left over means the readers consumed exactly the bytes that the writers produced.
    EXPECT_TRUE(ms.AtEnd());
}

// Each of the seven writes stores just a zero count. The array readers turn that into nullopt and
// the list readers into an empty vector, so an empty array does not survive a round trip as such.
TEST(ParseUtil, EmptyArraysComeBackMissingButListsComeBackEmpty) {
    MemoryStream ms;
    ParseUtil::WriteArray(ms, std::vector<std::int32_t>{});
    ParseUtil::WriteArray(ms, std::nullopt);
    ParseUtil::WriteArray(ms, Bytes{});
    ParseUtil::WriteArray(ms, std::vector<float>{});
    ParseUtil::WriteArray(ms, std::vector<std::string>{});
    ParseUtil::WriteList(ms, std::vector<std::int32_t>{});
    ParseUtil::WriteList(ms, std::vector<std::string>{});
    ms.Seek(0);
    // The first of these was written as an empty array and the second as a missing one, yet both
    // come back missing.
    EXPECT_EQ(ParseUtil::ReadInt32Array(ms), std::nullopt);
    EXPECT_EQ(ParseUtil::ReadInt32Array(ms), std::nullopt);
    EXPECT_EQ(ParseUtil::ReadByteArray(ms), std::nullopt);
    EXPECT_EQ(ParseUtil::ReadFloat32Array(ms), std::nullopt);
    EXPECT_EQ(ParseUtil::ReadStringArray(ms), std::nullopt);
    EXPECT_EQ(ParseUtil::ReadInt32List(ms), std::vector<std::int32_t>{});
    EXPECT_EQ(ParseUtil::ReadStringList(ms), std::vector<std::string>{});
    EXPECT_TRUE(ms.AtEnd());
}

// One record with every kind of field; a misaligned field shows in everything after it.
class ParseUtilRecord : public ::testing::Test {
  protected:
    // Hides the value's type behind two functions, so fields of different kinds can sit in one
    // vector and be run in a loop. The second reads a value and tells whether it equals the
    // original.
    struct Field {
        std::function<void(MemoryStream&)> write;
        std::function<bool(MemoryStream&)> readsBack;
    };

    // The lambdas capture by copy, so each field keeps its own value and the locals in SetUp may
    // go out of scope.
    template <typename T, typename W, typename R>
    void Add(T value, W write, R read) {
        fields.push_back({[=](MemoryStream& ms) { write(ms, value); },
                          [=](MemoryStream& ms) { return read(ms) == value; }});
    }

    void SetUp() override {
        // Three characters in five bytes. No split literal is needed here, as "t" is not a hex
        // digit and ends the escape.
        const std::string accented = "\xC3\xA9t\xC3\xA9";
        Add(std::uint8_t{200}, ParseUtil::WriteByte, ParseUtil::ReadByte);
        Add(true, ParseUtil::WriteBool, ParseUtil::ReadBool);
        Add(std::int32_t{-123456}, ParseUtil::WriteInt32, ParseUtil::ReadInt32);
        // A length of 5000 is 0x1388, so both bytes of the count matter.
        Add(
            std::string(5000, 'q'), [](auto& ms, const auto& s) { ParseUtil::WriteString(ms, s); },
            ParseUtil::ReadString);
        Add(
            accented, [](auto& ms, const auto& s) { ParseUtil::WriteString(ms, s); },
            ParseUtil::ReadString);
        Add(std::int64_t{-9876543210LL}, ParseUtil::WriteLong, ParseUtil::ReadLong);
        // WriteArray takes several element types, so its bare name would not tell the template
        // which one is meant; the lambda leaves that choice to the argument.
        Add(
            std::optional<Bytes>(Bytes{0, 255, 7}),
            [](auto& ms, const auto& v) { ParseUtil::WriteArray(ms, v); },
            ParseUtil::ReadByteArray);
        Add(
            std::optional<std::vector<std::int32_t>>({3, -4, 5}),
            [](auto& ms, const auto& v) { ParseUtil::WriteArray(ms, v); },
            ParseUtil::ReadInt32Array);
        Add(
            std::optional<std::vector<float>>({0.5f, -8.25f}),
            [](auto& ms, const auto& v) { ParseUtil::WriteArray(ms, v); },
            ParseUtil::ReadFloat32Array);
        Add(
            std::optional<std::vector<std::string>>({"one", "", accented}),
            [](auto& ms, const auto& v) { ParseUtil::WriteArray(ms, v); },
            ParseUtil::ReadStringArray);
        Add(std::int16_t{-300}, ParseUtil::WriteInt16, ParseUtil::ReadInt16);
        Add(
            std::vector<std::int32_t>{9, 8},
            [](auto& ms, const auto& v) { ParseUtil::WriteList(ms, v); }, ParseUtil::ReadInt32List);
        Add(
            std::vector<std::string>{"x", "yz"},
            [](auto& ms, const auto& v) { ParseUtil::WriteList(ms, v); },
            ParseUtil::ReadStringList);
        Add(0.1f, ParseUtil::WriteFloat32, ParseUtil::ReadFloat32);
        // Writes the fields one after another and notes where each stops. The first three end at
        // 1, 2 and 6, and the long string, with its two-byte count, at 5008.
        for (const Field& f : fields) {
            f.write(record);
            fieldEnds.push_back(record.Position());
        }
    }

    std::vector<Field> fields;
    MemoryStream record;
    // Offset just past each field, with the same index as fields. Both the alignment and the
    // truncation tests rely on it.
    std::vector<std::size_t> fieldEnds;
};

TEST_F(ParseUtilRecord, EveryFieldReadsBackInOrder) {
    record.Seek(0);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_TRUE(fields[i].readsBack(record)) << "field " << i;
        // Checking the position after each field names the one that read too much or too little,
        // where the values alone might only go wrong further on.
        EXPECT_EQ(record.Position(), fieldEnds[i]) << "field " << i;
    }
    EXPECT_TRUE(record.AtEnd());
}

TEST_F(ParseUtilRecord, ATruncatedRecordKeepsItsWholeFieldsAndStopsAtTheEnd) {
    const Bytes full = record.ToArray();
    // Steps of seven keep the run short and still land at varied places inside counts, numbers and
    // text. The record is 5093 bytes long, so the last cut is at 5089 and removes just the final
    // float.
    for (std::size_t cut = 0; cut < full.size(); cut += 7) {
        MemoryStream ms(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
        // Reading goes on past the cut on purpose, to show that later fields cope with having no
        // data. Only fields that lie wholly before the cut must match: with cut 7 those are the
        // first three.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            bool same = fields[i].readsBack(ms);
            if (fieldEnds[i] <= cut) {
                EXPECT_TRUE(same) << "cut " << cut << " field " << i;
            }
        }
        // The remaining bytes are used up by the field that was cut, and later reads must not move
        // the position beyond the data.
        EXPECT_EQ(ms.Position(), cut);
    }
}

// One row of short input. The check is a function because the rows read different types, and its
// lambda both reads and compares.
struct TruncatedCase {
    const char* name;
    Bytes data;
    std::function<bool(MemoryStream&)> readsAsExpected;
};

void PrintTo(const TruncatedCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseUtilTruncated : public ::testing::TestWithParam<TruncatedCase> {};

TEST_P(ParseUtilTruncated, GivesWhatIsThereThenZeros) {
    // Built from the row's bytes, with the position at the start.
    MemoryStream ms(GetParam().data);
    EXPECT_TRUE(GetParam().readsAsExpected(ms));
    EXPECT_TRUE(ms.AtEnd());
    // Whatever follows reads as nothing.
    EXPECT_EQ(ParseUtil::ReadInt32(ms), 0);
    EXPECT_EQ(ParseUtil::ReadString(ms), "");
    EXPECT_EQ(ParseUtil::ReadInt32Array(ms), std::nullopt);
    // The three reads above hit the end and must leave the position where it was.
    EXPECT_EQ(ms.Position(), GetParam().data.size());
}

// Missing low bytes count as zero, so 01 02 read as a 32-bit number gives 0x01020000 and a lone 7F
// gives 0x7F00. A count larger than the data is not an error: strings, arrays and lists return the
// part that is present. With no elements at all an array comes back missing and a list empty, even
// when the count says 65535.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseUtilTruncated,
    ::testing::Values(
        TruncatedCase{"byteAtEnd", {}, [](auto& ms) { return ParseUtil::ReadByte(ms) == 0; }},
        TruncatedCase{"boolAtEnd", {}, [](auto& ms) { return !ParseUtil::ReadBool(ms); }},
        TruncatedCase{"int32Half",
                      {0x01, 0x02},
                      [](auto& ms) { return ParseUtil::ReadInt32(ms) == 0x01020000; }},
        TruncatedCase{"longAtEnd", {}, [](auto& ms) { return ParseUtil::ReadLong(ms) == 0; }},
        TruncatedCase{
            "uint16Half", {0x7F}, [](auto& ms) { return ParseUtil::ReadUInt16(ms) == 0x7F00; }},
        TruncatedCase{"stringShort",
                      {0x00, 0x05, 'a', 'b'},
                      [](auto& ms) { return ParseUtil::ReadString(ms) == "ab"; }},
        TruncatedCase{"stringNoBytes",
                      {0x00, 0x05},
                      [](auto& ms) { return ParseUtil::ReadString(ms).empty(); }},
        TruncatedCase{"byteArrayShort",
                      {0x00, 0x04, 1, 2},
                      [](auto& ms) {
                          return ParseUtil::ReadByteArray(ms) == Bytes{1, 2};
                      }},
        TruncatedCase{"intArrayPartialElement",
                      {0x00, 0x03, 0, 0, 0, 1, 0xAB},
                      [](auto& ms) {
                          // The count promises three elements. The first is whole, the second has
                          // only its top byte and is filled up to 0xAB000000, and the third has no
                          // bytes and is left out.
                          return ParseUtil::ReadInt32Array(ms) ==
                                 std::vector<std::int32_t>{1, std::int32_t(0xAB000000)};
                      }},
        TruncatedCase{"intArrayNoElements",
                      {0xFF, 0xFF},
                      [](auto& ms) { return ParseUtil::ReadInt32Array(ms) == std::nullopt; }},
        TruncatedCase{"intListNoElements",
                      {0xFF, 0xFF},
                      [](auto& ms) { return ParseUtil::ReadInt32List(ms).empty(); }},
        TruncatedCase{"stringListShort",
                      {0x00, 0x02, 0x00, 0x01, 'x'},
                      [](auto& ms) {
                          // Two strings are announced but the data ends after the first, and the
                          // absent one is dropped, not returned as an empty string.
                          return ParseUtil::ReadStringList(ms) == std::vector<std::string>{"x"};
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// The largest count that fits is 65535. Each of the four oversized writes must shorten its content
// and store the shortened count, since a count and content that disagree would throw off whatever
// is read next.
TEST(ParseUtil, TooLongForSixteenBitsIsCutAndTheRecordStaysAligned) {
    WarningCounter warnings;
    MemoryStream ms;
    ParseUtil::WriteString(ms, std::string(70000, 'x'));
    // The 65535th byte would split the two-byte letter, so the cut comes before it.
    ParseUtil::WriteString(ms, std::string(65534, 'a') + "\xC3\xA9");
    ParseUtil::WriteArray(ms, Bytes(70000, 1));
    // 65536 is the first size that does not fit; keeping only its low 16 bits would store a count
    // of 0.
    ParseUtil::WriteList(ms, std::vector<std::int32_t>(65536, 2));
    // A marker after the cut items: it reads back as 42 only if each of them took up exactly the
    // space its count states.
    ParseUtil::WriteInt32(ms, 42);
    EXPECT_EQ(warnings.count, 4);

    ms.Seek(0);
    EXPECT_EQ(ParseUtil::ReadString(ms), std::string(65535, 'x'));
    // One byte shorter than the limit, as the whole two-byte letter was dropped and not just its
    // second half.
    EXPECT_EQ(ParseUtil::ReadString(ms), std::string(65534, 'a'));
    EXPECT_EQ(ParseUtil::ReadByteArray(ms), Bytes(65535, 1));
    EXPECT_EQ(ParseUtil::ReadInt32List(ms), std::vector<std::int32_t>(65535, 2));
    EXPECT_EQ(ParseUtil::ReadInt32(ms), 42);
    EXPECT_TRUE(ms.AtEnd());
}

// The calls build on each other's result. Swapping the first two bytes gives 2 1 3 4, reversing
// the first four then gives 4 3 1 2, and reversing eight brings 8 7 6 5 to the front. The ninth
// byte lies outside each prefix and never moves.
TEST(ParseUtil, ByteReversalWorksInPlaceOnThePrefix) {
    Bytes b{1, 2, 3, 4, 5, 6, 7, 8, 9};
    ParseUtil::Byte2Reverse(b);
    EXPECT_EQ(b, (Bytes{2, 1, 3, 4, 5, 6, 7, 8, 9}));
    ParseUtil::Byte4Reverse(b);
    EXPECT_EQ(b, (Bytes{4, 3, 1, 2, 5, 6, 7, 8, 9}));
    ParseUtil::Byte8Reverse(b);
    EXPECT_EQ(b, (Bytes{8, 7, 6, 5, 2, 1, 3, 4, 9}));
    // Three bytes are fewer than the four to be reversed, so the array must come back unchanged,
    // not partly reversed.
    Bytes shortOne{1, 2, 3};
    ParseUtil::Byte4Reverse(shortOne);
    EXPECT_EQ(shortOne, (Bytes{1, 2, 3}));
}
