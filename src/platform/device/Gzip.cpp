#include "platform/device/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <new>

namespace Engine {

namespace {

// zlib counts in uInt, so large buffers are fed in pieces.
constexpr std::size_t kMaxFeed = UINT_MAX;
constexpr int kGzipWindowBits = 15 + 16;
constexpr std::size_t kCompressChunk = 16384;
constexpr std::size_t kInflateChunk = 1024;

// Hands zlib the next piece of input once it has used the last; returns true if it was the last.
bool Feed(z_stream& zs, std::span<const std::uint8_t> data, std::size_t& offset) {
    std::size_t take = std::min(data.size() - offset, kMaxFeed);
    zs.next_in = const_cast<Bytef*>(data.data() + offset);
    zs.avail_in = static_cast<uInt>(take);
    offset += take;
    return offset == data.size();
}

template <std::size_t N>
void Drain(z_stream& zs, std::array<std::uint8_t, N>& chunk, std::vector<std::uint8_t>& out) {
    out.insert(out.end(), chunk.begin(), chunk.begin() + (N - zs.avail_out));
}

}  // namespace

std::vector<std::uint8_t> GzipCompress(std::span<const std::uint8_t> data) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::bad_alloc();
    }
    std::vector<std::uint8_t> out;
    out.reserve(deflateBound(&zs, data.size()));
    std::array<std::uint8_t, kCompressChunk> chunk;
    std::size_t offset = 0;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        flush = Feed(zs, data, offset) ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = chunk.data();
            zs.avail_out = static_cast<uInt>(chunk.size());
            deflate(&zs, flush);  // cannot fail with a valid stream and fresh output space
            Drain(zs, chunk, out);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
}

bool GzipDecompress(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out) {
    out.clear();
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) return false;
    std::array<std::uint8_t, kInflateChunk> chunk;
    std::size_t offset = 0;
    bool fed = Feed(zs, data, offset);
    bool ok = false;
    for (;;) {
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(chunk.size());
        int ret = inflate(&zs, Z_NO_FLUSH);
        Drain(zs, chunk, out);
        if (ret == Z_STREAM_END) {
            if (zs.avail_in == 0 && fed) {
                ok = true;
                break;
            }
            inflateReset(&zs);  // another member follows
        } else if (ret == Z_BUF_ERROR && zs.avail_in == 0 && !fed) {
            fed = Feed(zs, data, offset);
        } else if (ret != Z_OK) {
            break;  // not gzip, corrupt, or cut short (Z_BUF_ERROR with no input left)
        }
    }
    inflateEnd(&zs);
    if (!ok) out.clear();
    return ok;
}

}  // namespace Engine
