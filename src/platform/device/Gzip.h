#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

// One standard gzip member (RFC 1952) holding all of data, with zlib's default header (no file
// name, no time stamp). Even empty input gives a complete member. Throws std::bad_alloc when zlib
// cannot get memory, the only way compression can fail.
std::vector<std::uint8_t> GzipCompress(std::span<const std::uint8_t> data);

// Decodes gzip data into out, replacing what it held. Concatenated members are joined, as gunzip
// does; anything else after a member is an error. Returns false, with out empty, when the data is
// not gzip, is cut short or fails its CRC or length check.
bool GzipDecompress(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out);

}  // namespace Engine
