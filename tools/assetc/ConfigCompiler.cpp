/*
 * Packs one configuration folder into one archive: the folder name becomes the archive name, and
 * each file is read, scrambled and handed to the writer in sorted order before the finished bytes
 * join the shared build output.
 */
#include "assetc/ConfigCompiler.h"

#include <map>

#include "assetc/ArchiveWriter.h"
#include "assetc/BuildError.h"
#include "assetc/ContentNames.h"
#include "platform/assets/ScrambleSettings.h"

namespace fs = std::filesystem;

namespace Assetc {

void ConfigCompiler::Compile(const fs::path& folder, BuildOutput& out) {
    const std::string name = ContentNames::ArchivePart(folder, folder.filename().string());
    std::vector<fs::path> files = FileIo::ListFiles(folder);
    // The loader expects at least one text asset in a configuration archive.
    if (files.empty()) throw BuildError(folder, "configuration folder without files");
    ArchiveWriter writer;
    std::map<std::string, fs::path> seen;
    for (const fs::path& file : files) {
        std::string asset = ContentNames::AssetName(file, file.stem().string());
        // Extensions are dropped, so a.json and a.txt both become asset "a". A failed emplace
        // keeps the first entry, which lets the error name the earlier file.
        auto [it, added] = seen.emplace(asset, file);
        if (!added) throw BuildError(file, "has the same name as " + it->second.string());
        Bytes bytes = FileIo::Read(file);
        Engine::ScrambleSettings::Scramble(bytes);
        writer.AddText(asset, std::move(bytes));
    }
    out.AddArchive("prefabs/config/" + name, writer.Finish(), {}, folder);
}

}  // namespace Assetc
