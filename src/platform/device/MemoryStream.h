#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Engine {

// A seekable byte stream held in memory. Writing inside the data overwrites, writing at the end
// grows it; reads never go past the end. Plain value type, so it can travel as an event payload.
class MemoryStream {
  public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : buffer(std::move(bytes)) {}

    void Write(const std::uint8_t* data, std::size_t count);
    void Write(std::span<const std::uint8_t> data) { Write(data.data(), data.size()); }
    void WriteByte(std::uint8_t value) { Write(&value, 1); }

    // Returns the number of bytes copied into dst: count, or fewer near the end.
    std::size_t Read(std::uint8_t* dst, std::size_t count);
    // The next byte, or -1 at the end.
    int ReadByte();

    std::size_t Position() const { return position; }
    // Past the end is clamped to the end, so a write can never leave a gap.
    void Seek(std::size_t offset);
    std::size_t Length() const { return buffer.size(); }
    bool AtEnd() const { return position >= buffer.size(); }

    const std::vector<std::uint8_t>& Buffer() const { return buffer; }
    std::vector<std::uint8_t> ToArray() const { return buffer; }

  private:
    std::vector<std::uint8_t> buffer;
    std::size_t position = 0;
};

}  // namespace Engine
