/*
 * Reads, writes and lists files for the compilers, turning the failures it checks for into
 * BuildError. Writing first compares the target with the new bytes and touches the disk only when
 * they differ. Both listings sort their result, so the order of assets does not depend on the file
 * system.
 */
#include "assetc/FileIo.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "assetc/BuildError.h"

namespace fs = std::filesystem;

namespace Assetc {

namespace {

bool IsHidden(const fs::path& p) {
    return p.filename().string().starts_with(".");
}

// The size comparison spares reading files that cannot match. A missing file counts as different,
// so Write goes on to create it.
bool SameContent(const fs::path& file, const Bytes& bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != bytes.size()) return false;
    return FileIo::Read(file) == bytes;
}

}  // namespace

Bytes FileIo::Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw BuildError(file, "cannot be read");
    // The extra parentheses keep this from being parsed as a function declaration.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw BuildError(file, "read failed");
    return bytes;
}

std::string FileIo::ReadText(const fs::path& file) {
    Bytes bytes = Read(file);
    return std::string(bytes.begin(), bytes.end());
}

void FileIo::Write(const fs::path& file, const Bytes& bytes) {
    if (SameContent(file, bytes)) return;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) throw BuildError(file.parent_path(), "cannot create folder: " + ec.message());
    // The temporary file sits beside its target ("a.bin.tmp" for "a.bin"), so the rename stays
    // within one folder.
    fs::path tmp = file;
    tmp += ".tmp";
    {
        // A failed open is not tested here; it leaves the stream in a failed state that the flush
        // check reports. The block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) throw BuildError(tmp, "write failed");
    }
    fs::rename(tmp, file, ec);
    if (ec) throw BuildError(file, "cannot be replaced: " + ec.message());
}

std::vector<fs::path> FileIo::ListFiles(const fs::path& dir, bool allowFolders) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        if (IsHidden(e.path())) continue;
        if (e.is_directory()) {
            if (allowFolders) continue;
            throw BuildError(e.path(), "unexpected folder");
        }
        if (!e.is_regular_file()) throw BuildError(e.path(), "not a regular file");
        files.push_back(e.path());
    }
    // Directory iteration has no defined order, so without the sort the archives could differ
    // between machines.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<fs::path> FileIo::ListFolders(const fs::path& dir) {
    std::vector<fs::path> folders;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        if (e.is_directory() && !IsHidden(e.path())) folders.push_back(e.path());
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::uint64_t FileIo::Hash(const Bytes& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace Assetc
