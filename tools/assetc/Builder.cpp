/*
 * Runs the content compilers in dependency order, gathering their results in one BuildOutput, and
 * then brings the data and work folders in line with it. Compile only fills memory; Build adds the
 * audio step and the writing. A list of archives left in the work folder lets the next build find
 * the ones that have become obsolete.
 */
#include "assetc/Builder.h"

#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>

#include "assetc/BuildError.h"
#include "assetc/ConfigCompiler.h"
#include "assetc/FontCompiler.h"
#include "assetc/LayoutCompiler.h"
#include "assetc/ManifestCompiler.h"
#include "assetc/SheetCompiler.h"

#include "assetc/audio/AudioBuild.h"

namespace fs = std::filesystem;

namespace Assetc {

namespace {

// README.md is the guide for whoever makes content; it ships nothing.
const std::set<std::string> kKnownContent = {"font.json", "kit",   "sprites",  "config",
                                             "layouts",   "audio", "README.md"};

// Compares names only, for files and folders alike, before any compiler runs.
void CheckLayout(const fs::path& content) {
    if (!fs::is_directory(content)) throw BuildError(content, "content folder not found");
    for (const fs::path& p : FileIo::ListFiles(content, true))
        if (!kKnownContent.count(p.filename().string())) throw BuildError(p, "unknown content");
    for (const fs::path& p : FileIo::ListFolders(content))
        if (!kKnownContent.count(p.filename().string())) throw BuildError(p, "unknown content");
}

// Writes straight into the data folder, bypassing BuildOutput, so its files do not appear in the
// output list.
void BuildAudioClips(const BuildOptions& options) {
    fs::path audio = options.content / "audio";
    if (!fs::is_directory(audio)) return;
    std::string error;
    if (!BuildAudio(audio, options.out / "Resources" / "Audio", options.work / "audio", error))
        throw BuildError(audio, error.empty() ? "audio build failed" : error);
}

// Reads back the lines WriteOutputs made and keeps just the paths. On a first build the file
// cannot be opened, so the set is empty and nothing counts as stale.
std::set<std::string> PreviousOutputs(const fs::path& work) {
    std::set<std::string> paths;
    std::ifstream in(work / Builder::kOutputList);
    std::string hash, size, path;
    while (in >> hash >> size >> path)
        paths.insert(path);
    return paths;
}

void WriteOutputs(const BuildOptions& options, const BuildOutput& out) {
    std::set<std::string> stale = PreviousOutputs(options.work);
    std::ostringstream list;
    for (const auto& [path, bytes] : out.archives()) {
        FileIo::Write(options.out / path, bytes);
        stale.erase(path);
        // The hash is padded to 16 hex digits, so 1f is written as 000000000000001f; std::dec then
        // puts the size back in decimal.
        list << std::hex << std::setw(16) << std::setfill('0') << FileIo::Hash(bytes) << std::dec
             << ' ' << bytes.size() << ' ' << path << '\n';
    }
    // What is left was listed by the previous build but not made by this one. The error code keeps
    // an archive that cannot be removed from stopping the build.
    for (const std::string& path : stale) {
        std::error_code ec;
        fs::remove(options.out / path, ec);
    }
    for (const auto& [path, bytes] : out.workFiles())
        FileIo::Write(options.work / path, bytes);
    std::string text = list.str();
    // Comes last, so an exception earlier in this function leaves the previous list in place.
    FileIo::Write(options.work / Builder::kOutputList, Bytes(text.begin(), text.end()));
}

}  // namespace

// Sheets must precede layouts, which refer to the sprites, skeletons and scenes recorded in `out`.
// The manifest comes after all the others, once their archives are there.
BuildOutput Builder::Compile(const fs::path& content) {
    CheckLayout(content);
    BuildOutput out;
    if (fs::exists(content / "font.json")) FontCompiler::Compile(content / "font.json", out);
    const SvgKit kit = SvgKit::Load(content / "kit");
    if (fs::is_directory(content / "sprites"))
        for (const fs::path& sheet : FileIo::ListFolders(content / "sprites"))
            SheetCompiler::Compile(sheet, kit, out);
    if (fs::is_directory(content / "config"))
        for (const fs::path& folder : FileIo::ListFolders(content / "config"))
            ConfigCompiler::Compile(folder, out);
    if (fs::is_directory(content / "layouts"))
        for (const fs::path& file : FileIo::ListFiles(content / "layouts"))
            LayoutCompiler::Compile(file, out);
    ManifestCompiler::Compile(content, out);
    return out;
}

BuildOutput Builder::Build(const BuildOptions& options) {
    // Compiling first means a broken source throws before the audio step or WriteOutputs touches
    // the disk.
    BuildOutput out = Compile(options.content);
    BuildAudioClips(options);
    WriteOutputs(options, out);
    return out;
}

}  // namespace Assetc
