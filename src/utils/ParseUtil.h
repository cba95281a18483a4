#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/MemoryStream.h"

namespace Game::Utils {

// Typed fields of binary records, written and read one after another. Numbers are big-endian;
// lengths and counts are unsigned 16-bit.
//
// Bad input never throws and never reads outside the stream:
// - A number cut short by the end of the stream has its missing bytes read as zero; the stream
//   stays at its end, so the rest of a truncated record reads as zeros and empties.
// - A string, array or list whose declared size runs past the end holds what the stream still
//   had (an array that ends up with no elements is no array).
// - Strings longer than 2048 bytes are read whole rather than cut, so nothing is lost.
// - A string, array or list too long for its 16-bit size writes only its first 65535 bytes or
//   elements (strings cut at a character boundary) and logs a warning, so the record stays
//   readable instead of the size wrapping around.
// Bytes are passed through as UTF-8 without re-encoding.
class ParseUtil {
  public:
    ParseUtil() = delete;

    static void WriteByte(Engine::MemoryStream& ms, std::uint8_t b);
    static void WriteBool(Engine::MemoryStream& ms, bool i);
    // Both keep the low 16 bits.
    static void WriteUInt16(Engine::MemoryStream& ms, int val);
    static void WriteUInt16(Engine::MemoryStream& ms, unsigned int val);
    static void WriteInt16(Engine::MemoryStream& ms, int val);
    static void WriteInt32(Engine::MemoryStream& ms, std::int32_t val);
    static void WriteLong(Engine::MemoryStream& ms, std::int64_t i);
    static void WriteFloat32(Engine::MemoryStream& ms, float i);
    static void WriteString(Engine::MemoryStream& ms, std::string_view s);
    // A missing string: the same bytes as an empty one.
    static void WriteString(Engine::MemoryStream& ms, std::nullopt_t);

    // An empty array and a missing one are both the count 0 alone.
    static void WriteArray(Engine::MemoryStream& ms, std::span<const std::uint8_t> values);
    static void WriteArray(Engine::MemoryStream& ms, std::span<const std::int32_t> values);
    static void WriteArray(Engine::MemoryStream& ms, std::span<const float> values);
    static void WriteArray(Engine::MemoryStream& ms, std::span<const std::string> values);
    static void WriteArray(Engine::MemoryStream& ms, std::nullopt_t);
    // Writes what a Read...Array gave back, missing or not.
    template <typename T>
    static void WriteArray(Engine::MemoryStream& ms, const std::optional<std::vector<T>>& values) {
        if (values) {
            WriteArray(ms, std::span<const T>(*values));
        } else {
            WriteArray(ms, std::nullopt);
        }
    }
    static void WriteList(Engine::MemoryStream& ms, std::span<const std::int32_t> values);
    static void WriteList(Engine::MemoryStream& ms, std::span<const std::string> values);

    static std::uint8_t ReadByte(Engine::MemoryStream& ms);
    // True only for the byte 1.
    static bool ReadBool(Engine::MemoryStream& ms);
    static std::uint16_t ReadUInt16(Engine::MemoryStream& ms);
    static std::int16_t ReadInt16(Engine::MemoryStream& ms);
    static std::int32_t ReadInt32(Engine::MemoryStream& ms);
    static std::int64_t ReadLong(Engine::MemoryStream& ms);
    static float ReadFloat32(Engine::MemoryStream& ms);
    static std::string ReadString(Engine::MemoryStream& ms);

    // Count 0 gives no array.
    static std::optional<std::vector<std::uint8_t>> ReadByteArray(Engine::MemoryStream& ms);
    static std::optional<std::vector<std::int32_t>> ReadInt32Array(Engine::MemoryStream& ms);
    static std::optional<std::vector<float>> ReadFloat32Array(Engine::MemoryStream& ms);
    static std::optional<std::vector<std::string>> ReadStringArray(Engine::MemoryStream& ms);
    // Always a list, empty for count 0.
    static std::vector<std::int32_t> ReadInt32List(Engine::MemoryStream& ms);
    static std::vector<std::string> ReadStringList(Engine::MemoryStream& ms);

    // In place on the first 2, 4 or 8 bytes; a shorter span is left as it is.
    static void Byte2Reverse(std::span<std::uint8_t> bytes);
    static void Byte4Reverse(std::span<std::uint8_t> bytes);
    static void Byte8Reverse(std::span<std::uint8_t> bytes);
};

}  // namespace Game::Utils
