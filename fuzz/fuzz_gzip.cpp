// Feeds arbitrary bytes to the gzip decoder, through the engine call and the app's Compressor.
// Whatever decodes must survive compression again, a second member must join on, and a failure
// must come back empty with exactly one warning.
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "platform/device/Gzip.h"
#include "utils/Compressor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Bytes = std::vector<std::uint8_t>;
    auto& log = FuzzSupport::LogCounter::Get();
    std::span<const std::uint8_t> input(data, size);

    // Anything compresses and comes back as it was.
    Bytes packed = Engine::GzipCompress(input);
    Bytes unpacked{1, 2, 3};  // replaced, not appended to
    FUZZ_REQUIRE(Engine::GzipDecompress(packed, unpacked));
    FUZZ_REQUIRE(unpacked == Bytes(input.begin(), input.end()));

    Bytes out;
    bool ok = Engine::GzipDecompress(input, out);
    log.Reset();
    Bytes viaApp = Game::Utils::Compressor::Uncompress(input);
    FUZZ_REQUIRE(viaApp == out);
    if (!ok) {
        FUZZ_REQUIRE(out.empty());
        FUZZ_REQUIRE(log.lines() == 1 && log.warningsOrErrors() == 1);
        return 0;
    }
    FUZZ_REQUIRE(log.lines() == 0);

    Bytes again;
    FUZZ_REQUIRE(Engine::GzipDecompress(Engine::GzipCompress(out), again) && again == out);

    // Members in a row decode as one, as gunzip reads them.
    Bytes joined(input.begin(), input.end());
    joined.insert(joined.end(), packed.begin(), packed.end());
    Bytes both;
    FUZZ_REQUIRE(Engine::GzipDecompress(joined, both));
    Bytes expected = out;
    expected.insert(expected.end(), input.begin(), input.end());
    FUZZ_REQUIRE(both == expected);
    return 0;
}
