/*
 * Copies bytes in and out of a growing vector at one cursor that reads and writes share.
 */
#include "platform/device/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace Engine {

void MemoryStream::Write(const std::uint8_t* data, std::size_t count) {
    if (count == 0) return;
    std::size_t end = position + count;
    // Only the part past the end grows the buffer: 4 bytes written at position 8 of 10 overwrite
    // two and add two.
    if (end > buffer.size()) buffer.resize(end);
    std::memcpy(buffer.data() + position, data, count);
    position = end;
}

std::size_t MemoryStream::Read(std::uint8_t* dst, std::size_t count) {
    std::size_t available = AtEnd() ? 0 : buffer.size() - position;
    std::size_t taken = std::min(count, available);
    if (taken == 0) return 0;
    std::memcpy(dst, buffer.data() + position, taken);
    position += taken;
    return taken;
}

int MemoryStream::ReadByte() {
    if (AtEnd()) return -1;
    return buffer[position++];
}

void MemoryStream::Seek(std::size_t offset) {
    position = std::min(offset, buffer.size());
}

}  // namespace Engine
