/*
 * Works out, for each archive in the build output, the flat list of archives to have ready before
 * it, and packs these lists as one JSON asset. It must run after the other archives have been
 * added, as it sees only those recorded by then. Its own archive is added after the loop and so is
 * not listed.
 */
#include "assetc/ManifestCompiler.h"

#include <algorithm>
#include <set>

#include "assetc/ArchiveWriter.h"
#include "assetc/BuildError.h"
#include "platform/assets/ArchiveFormat.h"

namespace Assetc {

namespace {

// If A needs B and C, and both need D, the order is D, B, C: D is added once, and A itself is left
// out. "path" holds the chain being walked, "done" what is already in the order.
void Visit(const BuildOutput& out, const std::string& archive, std::vector<std::string>& path,
           std::set<std::string>& done, std::vector<std::string>& order) {
    auto deps = out.dependencies().find(archive);
    // The last archive on the path is the one that asked for the missing one.
    if (deps == out.dependencies().end())
        throw BuildError(path.empty() ? archive : path.back(),
                         "needs archive \"" + archive + "\", which is not built");
    // An archive enters "done" only after its visit returns, so a cycle A, B, A comes back here
    // with A still on the path.
    if (std::find(path.begin(), path.end(), archive) != path.end())
        throw BuildError(archive, "depends on itself through its dependencies");
    path.push_back(archive);
    for (const std::string& d : deps->second) {
        if (done.count(d)) continue;
        Visit(out, d, path, done, order);
        done.insert(d);
        order.push_back(d);
    }
    path.pop_back();
}

}  // namespace

std::vector<std::string> ManifestCompiler::FullDependencies(const BuildOutput& out,
                                                            const std::string& archive) {
    std::vector<std::string> path, order;
    std::set<std::string> done;
    Visit(out, archive, path, done, order);
    return order;
}

void ManifestCompiler::Compile(const std::filesystem::path& contentDir, BuildOutput& out) {
    nlohmann::json archives = nlohmann::json::object();
    for (const auto& [archive, direct] : out.dependencies())
        archives[archive] = FullDependencies(out, archive);
    std::string text = nlohmann::json{{"archives", archives}}.dump(1);
    ArchiveWriter writer;
    writer.Add({{"name", "manifest"}, {"type", "manifest"}}, "manifest.json",
               Bytes(text.begin(), text.end()));
    out.AddArchive(Engine::ArchiveFormat::kManifestArchive, writer.Finish(), {}, contentDir);
}

}  // namespace Assetc
