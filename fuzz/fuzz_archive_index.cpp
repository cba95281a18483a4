// Feeds arbitrary bytes to the archive index parser. Beyond not crashing, an index it accepts
// must hold only what the archive reader relies on.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "IndexChecks.h"
#include "platform/assets/ArchiveIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::ArchiveIndex index;
    std::string error;
    if (Engine::ArchiveIndex::Parse(FuzzSupport::AsText(data, size), index, error)) {
        FuzzSupport::CheckAcceptedIndex(index);
    } else {
        FUZZ_REQUIRE(!error.empty() && index.assets().empty());
    }
    return 0;
}
