/*
 * Collects the assets of one archive in memory and turns them into zip bytes. Add checks a name
 * and its entry, then records the asset in the index list and its bytes in the zip; AddText goes
 * through the same checks. Finish writes the index as the last entry.
 */
#include "assetc/ArchiveWriter.h"

#include <cctype>
#include <stdexcept>

#include "platform/assets/ArchiveFormat.h"

namespace Assetc {

namespace {

Bytes ToBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

}  // namespace

bool ArchiveWriter::IsSafeEntryName(const std::string& entry) {
    if (entry.empty() || entry.front() == '/' || entry.back() == '/') return false;
    if (entry.find('\\') != std::string::npos || entry.find('\0') != std::string::npos)
        return false;
    // The cast matters: isalpha is undefined for negative char values, which bytes above 127 can
    // be.
    if (entry.size() >= 2 && std::isalpha(static_cast<unsigned char>(entry[0])) && entry[1] == ':')
        return false;
    std::size_t start = 0;
    // Walks the parts between slashes. For "a//b" the second part starts at 2 and ends at 2, so it
    // is empty and the name is refused.
    while (start <= entry.size()) {
        std::size_t end = entry.find('/', start);
        if (end == std::string::npos) end = entry.size();
        std::string part = entry.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

void ArchiveWriter::Add(nlohmann::json asset, const std::string& entry, Bytes bytes,
                        bool compress) {
    const std::string name = asset.at("name").get<std::string>();
    if (name.empty()) throw std::invalid_argument("empty asset name");
    if (!IsSafeEntryName(entry) || entry == Engine::ArchiveFormat::kIndexEntry)
        throw std::invalid_argument("entry name \"" + entry + "\" is not allowed");
    // All checks come before the first change, so a refused asset leaves the writer as it was.
    if (names_.count(name)) throw std::invalid_argument("duplicate asset name \"" + name + "\"");
    if (zip_.Has(entry)) throw std::invalid_argument("duplicate entry \"" + entry + "\"");
    names_.insert(name);
    asset["entry"] = entry;
    assets_.push_back(std::move(asset));
    zip_.Add(entry, std::move(bytes), compress);
}

void ArchiveWriter::AddText(const std::string& name, Bytes bytes) {
    Add({{"name", name}, {"type", "text"}}, "text/" + name + ".bytes", std::move(bytes));
}

Bytes ArchiveWriter::Finish() const {
    nlohmann::json index = {{"format", Engine::ArchiveFormat::kVersion}, {"assets", assets_}};
    // Works on a copy, so the index never enters zip_ and more assets can be added after a Finish.
    ZipWriter zip = zip_;
    zip.Add(Engine::ArchiveFormat::kIndexEntry, ToBytes(index.dump(1)), true);
    return zip.Finish();
}

}  // namespace Assetc
