// Feeds arbitrary bytes to the manifest parser. Every archive path it accepts must be one the
// loaders can safely join to the data folder, and lookups must give back what was stored.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/assets/EntryName.h"
#include "platform/assets/Manifest.h"

namespace {

bool IsSafe(const std::string& path) {
    std::string why;
    return Engine::EntryName::IsSafe(path, why);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view json = FuzzSupport::AsText(data, size);
    std::string error;
    auto manifest = Engine::Manifest::Parse(json, error);
    if (!manifest) {
        FUZZ_REQUIRE(!error.empty());
        return 0;
    }
    for (const auto& [path, dependencies] : manifest->archives()) {
        FUZZ_REQUIRE(IsSafe(path));
        for (const std::string& dependency : dependencies)
            FUZZ_REQUIRE(IsSafe(dependency));
        FUZZ_REQUIRE(manifest->GetAllDependencies(path) == dependencies);
    }
    FUZZ_REQUIRE(manifest->GetAllDependencies(json).empty() ||
                 manifest->archives().contains(std::string(json)));
    return 0;
}
