/*
 * Formats text into a fixed buffer: the appenders all end in Put, which keeps it terminated and
 * drops characters that do not fit.
 */
#include "platform/device/FixedText.h"

namespace Engine {

void FixedText::Put(char c) {
    if (size_ == kCapacity) {
        truncated_ = true;
        return;
    }
    data_[size_++] = c;
    // The array has one byte beyond kCapacity, so the terminator fits even when the text is full.
    data_[size_] = '\0';
}

FixedText& FixedText::Append(std::string_view text) {
    for (char c : text)
        Put(c);
    return *this;
}

FixedText& FixedText::AppendPrintable(std::string_view text) {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        Put(byte < 0x20 || byte == 0x7f ? ' ' : c);
    }
    return *this;
}

FixedText& FixedText::AppendDecimal(std::uint64_t value) {
    // Twenty digits hold the largest 64-bit value. They are produced lowest first, 305 as 5, 0, 3,
    // and then emitted backwards; the do-while makes zero print as "0".
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        Put(digits[--count]);
    return *this;
}

FixedText& FixedText::AppendSigned(std::int64_t value) {
    if (value >= 0) return AppendDecimal(static_cast<std::uint64_t>(value));
    Put('-');
    // Negate in unsigned arithmetic so the most negative value survives.
    return AppendDecimal(0u - static_cast<std::uint64_t>(value));
}

FixedText& FixedText::AppendHex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    Append("0x");
    for (int shift = 60; shift >= 0; shift -= 4)
        Put(kDigits[(value >> shift) & 0xfu]);
    return *this;
}

void FixedText::Clear() {
    size_ = 0;
    truncated_ = false;
    data_[0] = '\0';
}

}  // namespace Engine
