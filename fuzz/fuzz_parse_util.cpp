// Reads arbitrary bytes as binary records: each field starts with a byte that picks the reader for
// what follows. Whatever the readers make of damaged or cut records, writing those values back and
// reading them again must give the same values and use up exactly what was written.
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "FuzzSupport.h"
#include "platform/device/MemoryStream.h"
#include "utils/ParseUtil.h"

namespace {

using Engine::MemoryStream;
using Game::Utils::ParseUtil;

// Floats are kept as their bits, so a NaN read compares equal to itself written back.
using Value =
    std::variant<std::uint8_t, bool, std::uint16_t, std::int16_t, std::int32_t, std::int64_t,
                 std::uint32_t, std::string, std::optional<std::vector<std::uint8_t>>,
                 std::optional<std::vector<std::int32_t>>, std::optional<std::vector<float>>,
                 std::optional<std::vector<std::string>>, std::vector<std::int32_t>,
                 std::vector<std::string>>;

// Equals the number of alternatives in Value. A new field type needs an alternative, a case in
// both switches and a higher count here; if only the count grows, the extra reader number falls
// into the default case and is read as a string list.
constexpr int kReaderCount = 14;

// An absent array and an empty one count as different.
bool SameFloats(const std::optional<std::vector<float>>& a,
                const std::optional<std::vector<float>>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (a->size() != b->size()) return false;
    // Comparing bits is also stricter than == for zeros: 0.0f and -0.0f are equal as floats but
    // differ in the sign bit, so a lost sign is caught.
    for (std::size_t i = 0; i < a->size(); ++i)
        if (std::bit_cast<std::uint32_t>((*a)[i]) != std::bit_cast<std::uint32_t>((*b)[i]))
            return false;
    return true;
}

bool Same(const Value& a, const Value& b) {
    // Must come first: std::get on b throws if b holds another alternative than a.
    if (a.index() != b.index()) return false;
    // The one alternative that still holds raw floats, where the variant's own == would call a NaN
    // unequal to itself.
    if (const auto* floats = std::get_if<std::optional<std::vector<float>>>(&a))
        return SameFloats(*floats, std::get<std::optional<std::vector<float>>>(b));
    return a == b;
}

// The reader's return type picks the alternative, and its index has to equal the case number,
// because WriteField switches on that index while the stream carries the reader number.
Value ReadField(int reader, MemoryStream& ms) {
    switch (reader) {
        case 0:
            return ParseUtil::ReadByte(ms);
        case 1:
            return ParseUtil::ReadBool(ms);
        case 2:
            return ParseUtil::ReadUInt16(ms);
        case 3:
            return ParseUtil::ReadInt16(ms);
        case 4:
            return ParseUtil::ReadInt32(ms);
        case 5:
            return ParseUtil::ReadLong(ms);
        case 6:
            return std::bit_cast<std::uint32_t>(ParseUtil::ReadFloat32(ms));
        case 7:
            return ParseUtil::ReadString(ms);
        case 8:
            return ParseUtil::ReadByteArray(ms);
        case 9:
            return ParseUtil::ReadInt32Array(ms);
        case 10:
            return ParseUtil::ReadFloat32Array(ms);
        case 11:
            return ParseUtil::ReadStringArray(ms);
        case 12:
            return ParseUtil::ReadInt32List(ms);
        default:
            return ParseUtil::ReadStringList(ms);
    }
}

// Mirrors ReadField case by case, so whatever reader n produced is written in the form that reader
// n takes.
void WriteField(const Value& v, MemoryStream& ms) {
    switch (v.index()) {
        case 0:
            return ParseUtil::WriteByte(ms, std::get<0>(v));
        case 1:
            return ParseUtil::WriteBool(ms, std::get<1>(v));
        case 2:
            return ParseUtil::WriteUInt16(ms, static_cast<unsigned int>(std::get<2>(v)));
        case 3:
            return ParseUtil::WriteInt16(ms, static_cast<int>(std::get<3>(v)));
        case 4:
            return ParseUtil::WriteInt32(ms, std::get<4>(v));
        case 5:
            return ParseUtil::WriteLong(ms, std::get<5>(v));
        case 6:
            return ParseUtil::WriteFloat32(ms, std::bit_cast<float>(std::get<6>(v)));
        case 7:
            return ParseUtil::WriteString(ms, std::get<7>(v));
        case 8:
            return ParseUtil::WriteArray(ms, std::get<8>(v));
        case 9:
            return ParseUtil::WriteArray(ms, std::get<9>(v));
        case 10:
            return ParseUtil::WriteArray(ms, std::get<10>(v));
        case 11:
            return ParseUtil::WriteArray(ms, std::get<11>(v));
        case 12:
            return ParseUtil::WriteList(ms, std::span<const std::int32_t>(std::get<12>(v)));
        default:
            return ParseUtil::WriteList(ms, std::span<const std::string>(std::get<13>(v)));
    }
}

// Reads fields until the stream ends, each after the byte that picks its reader.
std::vector<std::pair<int, Value>> ReadAll(MemoryStream& ms) {
    std::vector<std::pair<int, Value>> fields;
    while (!ms.AtEnd()) {
        // The remainder maps every byte to a reader: 200 % 14 is 4, an Int32. The reduced number
        // is what gets written back, and 4 % 14 is 4 again, so the second pass picks the same
        // reader.
        int reader = ParseUtil::ReadByte(ms) % kReaderCount;
        std::size_t before = ms.Position();
        fields.emplace_back(reader, ReadField(reader, ms));
        // A field cut short may leave the position where it was, but may not move it back or past
        // the end. The loop still advances, since each round takes the selector byte.
        FUZZ_REQUIRE(ms.Position() >= before && ms.Position() <= ms.Length());
    }
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::LogCounter::Get();  // quiet
    MemoryStream in(std::vector<std::uint8_t>(data, data + size));
    auto fields = ReadAll(in);

    MemoryStream out;
    for (const auto& [reader, value] : fields) {
        ParseUtil::WriteByte(out, static_cast<std::uint8_t>(reader));
        WriteField(value, out);
    }
    // Caps how far a damaged length can inflate the output. The slack of 8 per field allows for
    // cut fields: a lone selector 5 is one byte of input, and its 64-bit value may come back as 1
    // + 8 = 9 bytes, just within 1 + 8 * 1.
    FUZZ_REQUIRE(out.Length() <= size + 8 * fields.size());

    // ReadAll starts at the current position, so the stream is rewound after the writes.
    out.Seek(0);
    auto again = ReadAll(out);
    // Since ReadAll runs to the end, bytes a reader left over would be taken as further fields and
    // show up here or in the comparison below.
    FUZZ_REQUIRE(again.size() == fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        FUZZ_REQUIRE(again[i].first == fields[i].first && Same(again[i].second, fields[i].second));
    return 0;
}
