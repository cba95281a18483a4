#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Engine {

// Text in a fixed buffer that formats without allocating or touching locale state, so a signal
// handler can build file names and report lines with it. Overflow truncates and is remembered.
class FixedText {
  public:
    static constexpr std::size_t kCapacity = 4352;  // a PATH_MAX path plus a file name

    constexpr FixedText() = default;

    FixedText& Append(std::string_view text);
    // Control characters become spaces, so a value stays on its own line of a report.
    FixedText& AppendPrintable(std::string_view text);
    FixedText& AppendDecimal(std::uint64_t value);
    FixedText& AppendSigned(std::int64_t value);
    FixedText& AppendHex(std::uint64_t value);  // "0x" and 16 digits
    void Clear();

    const char* CStr() const { return data_; }
    std::string_view View() const { return {data_, size_}; }
    std::size_t Size() const { return size_; }
    bool Truncated() const { return truncated_; }

  private:
    void Put(char c);

    char data_[kCapacity + 1] = {};
    std::size_t size_ = 0;
    bool truncated_ = false;
};

}  // namespace Engine
