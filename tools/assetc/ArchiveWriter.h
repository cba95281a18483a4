#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "assetc/FileIo.h"
#include "assetc/ZipWriter.h"

namespace Assetc {

// One archive: its assets (listed in index.json, in the order added) and their entries.
class ArchiveWriter {
  public:
    // asset holds at least "name" and "type"; entry becomes its "entry". Throws
    // std::invalid_argument for a duplicate asset name or an entry name the engine refuses.
    void Add(nlohmann::json asset, const std::string& entry, Bytes bytes, bool compress = true);
    void AddText(const std::string& name, Bytes bytes);
    bool empty() const { return assets_.empty(); }
    Bytes Finish() const;

    // Entry names are data: no "..", no leading "/", no backslash, no drive letter, no empty part.
    static bool IsSafeEntryName(const std::string& entry);

  private:
    nlohmann::json assets_ = nlohmann::json::array();
    std::set<std::string> names_;
    ZipWriter zip_;
};

}  // namespace Assetc
