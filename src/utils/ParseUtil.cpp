/*
 * Encodes record fields into a MemoryStream and decodes them again. Multi-byte numbers pass
 * through WriteNumber or ReadNumber, which copy the value to or from a byte array and put it in
 * big-endian order. Strings, arrays and lists are a 16-bit count followed by their content, and
 * the writers cut the count to fit before writing either, so the two agree. Strings and byte
 * arrays move as one block, other elements one at a time through a callback. Nothing in the stream
 * marks a field's type, so reads must repeat the types and order of the writes.
 */
#include "utils/ParseUtil.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <utility>

#include "platform/device/Log.h"

namespace Game::Utils {

using Engine::MemoryStream;

namespace {

constexpr std::size_t kMaxCount = 0xFFFF;

// Numbers travel most significant byte first, whatever the machine's order.
template <std::size_t N>
void SwapOrder(std::array<std::uint8_t, N>& bytes) {
    // Reversing twice restores the original, so the writer and the reader share this step. On a
    // little-endian machine 0x0102 lies in memory as 02 01 and is written as 01 02. A single byte
    // matches no branch.
    if constexpr (std::endian::native == std::endian::little) {
        if constexpr (N == 2) ParseUtil::Byte2Reverse(bytes);
        if constexpr (N == 4) ParseUtil::Byte4Reverse(bytes);
        if constexpr (N == 8) ParseUtil::Byte8Reverse(bytes);
    }
}

template <typename T>
void WriteNumber(MemoryStream& ms, T value) {
    // Copying the bytes avoids the alignment and aliasing trouble of casting a pointer to T.
    std::array<std::uint8_t, sizeof(T)> bytes;
    std::memcpy(bytes.data(), &value, sizeof(T));
    SwapOrder(bytes);
    ms.Write(bytes);
}

// Bytes the stream no longer has stay zero.
template <typename T>
T ReadNumber(MemoryStream& ms) {
    // A short read fills only the front, the most significant end: with the single byte 0x12 left,
    // a 16-bit read holds 12 00 and gives 0x1200.
    std::array<std::uint8_t, sizeof(T)> bytes{};
    ms.Read(bytes.data(), bytes.size());
    SwapOrder(bytes);
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

// A wrapped 16-bit size would misalign everything after it; cutting keeps the record readable.
std::size_t FitCount(std::size_t count, std::string_view what) {
    // A count of exactly 65535 still fits. One of 70000 would wrap to 4464 if it were simply cast.
    if (count <= kMaxCount) return count;
    Engine::Log::Warning("ParseUtil: " + std::to_string(count) + " " + std::string(what) +
                         " do not fit a 16-bit size; writing the first 65535");
    return kMaxCount;
}

// Cuts before a UTF-8 continuation byte would split a character.
std::size_t FitString(std::string_view s) {
    std::size_t n = FitCount(s.size(), "string bytes");
    // s[n] is the first byte left out. If a three-byte character starts at 65533, n steps back
    // from 65535 to 65533 and the whole character is dropped. When nothing was cut, n equals the
    // size and s[n] is not looked at.
    while (n > 0 && n < s.size() && (static_cast<std::uint8_t>(s[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

template <typename T, typename WriteOne>
void WriteElements(MemoryStream& ms, std::span<const T> values, WriteOne writeOne) {
    // The same cut count goes into the prefix and bounds the loop; a reader would lose its place
    // if they differed.
    std::size_t count = FitCount(values.size(), "elements");
    WriteNumber(ms, static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        writeOne(ms, values[i]);
}

// Stops at the end of the stream rather than inventing elements a truncated record never had.
template <typename T, typename ReadOne>
std::vector<T> ReadElements(MemoryStream& ms, ReadOne readOne) {
    std::uint16_t count = ParseUtil::ReadUInt16(ms);
    std::vector<T> values;
    // The end is tested only between elements, so one that has begun is kept with zeros for its
    // missing bytes: a count of 3 with 6 bytes left gives two 32-bit values, the second half
    // zeros.
    for (std::uint16_t i = 0; i < count && !ms.AtEnd(); ++i)
        values.push_back(readOne(ms));
    return values;
}

template <typename T>
std::optional<std::vector<T>> AsArray(std::vector<T> values) {
    // Count 0 and a stream that ended before the first element look the same here: both give no
    // array.
    if (values.empty()) return std::nullopt;
    return values;
}

// WriteString is overloaded, so its bare name cannot be deduced as a template argument; this
// wrapper has a single signature.
void WriteStringElement(MemoryStream& ms, const std::string& s) {
    ParseUtil::WriteString(ms, s);
}

}  // namespace

void ParseUtil::WriteByte(MemoryStream& ms, std::uint8_t b) {
    ms.WriteByte(b);
}

void ParseUtil::WriteBool(MemoryStream& ms, bool i) {
    ms.WriteByte(i ? 1 : 0);
}

void ParseUtil::WriteUInt16(MemoryStream& ms, int val) {
    WriteNumber(ms, static_cast<std::uint16_t>(val));
}

void ParseUtil::WriteUInt16(MemoryStream& ms, unsigned int val) {
    WriteNumber(ms, static_cast<std::uint16_t>(val));
}

// The cast to unsigned keeps the two's complement bits: -2 goes out as FF FE, and ReadInt16 turns
// it back into -2.
void ParseUtil::WriteInt16(MemoryStream& ms, int val) {
    WriteNumber(ms, static_cast<std::uint16_t>(val));
}

void ParseUtil::WriteInt32(MemoryStream& ms, std::int32_t val) {
    WriteNumber(ms, val);
}

void ParseUtil::WriteLong(MemoryStream& ms, std::int64_t i) {
    WriteNumber(ms, i);
}

void ParseUtil::WriteFloat32(MemoryStream& ms, float i) {
    // The bit pattern is sent as an integer so that it gets the same byte order as other numbers:
    // 1.0f becomes 3F 80 00 00.
    WriteNumber(ms, std::bit_cast<std::uint32_t>(i));
}

void ParseUtil::WriteString(MemoryStream& ms, std::string_view s) {
    // The prefix counts bytes, not characters, and is taken after the cut.
    std::size_t n = FitString(s);
    WriteNumber(ms, static_cast<std::uint16_t>(n));
    ms.Write(reinterpret_cast<const std::uint8_t*>(s.data()), n);
}

void ParseUtil::WriteString(MemoryStream& ms, std::nullopt_t) {
    WriteNumber(ms, std::uint16_t{0});
}

void ParseUtil::WriteArray(MemoryStream& ms, std::span<const std::uint8_t> values) {
    std::size_t count = FitCount(values.size(), "elements");
    WriteNumber(ms, static_cast<std::uint16_t>(count));
    ms.Write(values.first(count));
}

void ParseUtil::WriteArray(MemoryStream& ms, std::span<const std::int32_t> values) {
    WriteElements(ms, values, WriteInt32);
}

void ParseUtil::WriteArray(MemoryStream& ms, std::span<const float> values) {
    WriteElements(ms, values, WriteFloat32);
}

void ParseUtil::WriteArray(MemoryStream& ms, std::span<const std::string> values) {
    WriteElements(ms, values, WriteStringElement);
}

void ParseUtil::WriteArray(MemoryStream& ms, std::nullopt_t) {
    WriteNumber(ms, std::uint16_t{0});
}

// The bytes match those of WriteArray for the same values; the difference lies in reading, where a
// list comes back empty and an array comes back missing.
void ParseUtil::WriteList(MemoryStream& ms, std::span<const std::int32_t> values) {
    WriteElements(ms, values, WriteInt32);
}

void ParseUtil::WriteList(MemoryStream& ms, std::span<const std::string> values) {
    WriteElements(ms, values, WriteStringElement);
}

std::uint8_t ParseUtil::ReadByte(MemoryStream& ms) {
    return ReadNumber<std::uint8_t>(ms);
}

bool ParseUtil::ReadBool(MemoryStream& ms) {
    return ReadByte(ms) == 1;
}

std::uint16_t ParseUtil::ReadUInt16(MemoryStream& ms) {
    return ReadNumber<std::uint16_t>(ms);
}

std::int16_t ParseUtil::ReadInt16(MemoryStream& ms) {
    return ReadNumber<std::int16_t>(ms);
}

std::int32_t ParseUtil::ReadInt32(MemoryStream& ms) {
    return ReadNumber<std::int32_t>(ms);
}

std::int64_t ParseUtil::ReadLong(MemoryStream& ms) {
    return ReadNumber<std::int64_t>(ms);
}

float ParseUtil::ReadFloat32(MemoryStream& ms) {
    return std::bit_cast<float>(ReadNumber<std::uint32_t>(ms));
}

std::string ParseUtil::ReadString(MemoryStream& ms) {
    // The buffer takes the declared size first, at most 65535 bytes, and then shrinks to what Read
    // delivered: a declared 10 with 4 bytes left gives a string of 4.
    std::string s(ReadUInt16(ms), '\0');
    s.resize(ms.Read(reinterpret_cast<std::uint8_t*>(s.data()), s.size()));
    return s;
}

std::optional<std::vector<std::uint8_t>> ParseUtil::ReadByteArray(MemoryStream& ms) {
    std::vector<std::uint8_t> values(ReadUInt16(ms));
    values.resize(ms.Read(values.data(), values.size()));
    return AsArray(std::move(values));
}

std::optional<std::vector<std::int32_t>> ParseUtil::ReadInt32Array(MemoryStream& ms) {
    return AsArray(ReadInt32List(ms));
}

std::optional<std::vector<float>> ParseUtil::ReadFloat32Array(MemoryStream& ms) {
    return AsArray(ReadElements<float>(ms, ReadFloat32));
}

std::optional<std::vector<std::string>> ParseUtil::ReadStringArray(MemoryStream& ms) {
    return AsArray(ReadStringList(ms));
}

std::vector<std::int32_t> ParseUtil::ReadInt32List(MemoryStream& ms) {
    return ReadElements<std::int32_t>(ms, ReadInt32);
}

std::vector<std::string> ParseUtil::ReadStringList(MemoryStream& ms) {
    return ReadElements<std::string>(ms, ReadString);
}

void ParseUtil::Byte2Reverse(std::span<std::uint8_t> bytes) {
    // The size test comes first because begin() + 2 would pass the end of a shorter span.
    if (bytes.size() >= 2) std::reverse(bytes.begin(), bytes.begin() + 2);
}

void ParseUtil::Byte4Reverse(std::span<std::uint8_t> bytes) {
    if (bytes.size() >= 4) std::reverse(bytes.begin(), bytes.begin() + 4);
}

void ParseUtil::Byte8Reverse(std::span<std::uint8_t> bytes) {
    if (bytes.size() >= 8) std::reverse(bytes.begin(), bytes.begin() + 8);
}

}  // namespace Game::Utils
