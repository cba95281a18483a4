// Feeds arbitrary bytes to the manifest parser. Every archive path it accepts must be one the
// loaders can safely join to the data folder, and lookups must give back what was stored.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/assets/EntryName.h"
#include "platform/assets/Manifest.h"

namespace {

void RequireSafe(const std::string& path) {
    std::string why;
    if (!Engine::EntryName::IsSafe(path, why)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view json(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto manifest = Engine::Manifest::Parse(json, error);
    if (!manifest) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const auto& [path, dependencies] : manifest->archives()) {
        RequireSafe(path);
        for (const std::string& dependency : dependencies)
            RequireSafe(dependency);
        if (manifest->GetAllDependencies(path) != dependencies) std::abort();
    }
    if (!manifest->GetAllDependencies(json).empty() && !manifest->archives().contains(json))
        std::abort();
    return 0;
}
