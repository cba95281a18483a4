#pragma once

#include <map>
#include <string>

#include "assetc/FileIo.h"

namespace Assetc {

// Builds a zip file in memory that depends only on its entries: names sorted, one fixed
// modification time, fixed attributes and compression level, nothing from the build machine.
class ZipWriter {
  public:
    // Entry names must be unique; compress=false stores bytes that are compressed already.
    void Add(const std::string& name, Bytes bytes, bool compress);
    bool Has(const std::string& name) const { return entries_.count(name) != 0; }
    Bytes Finish() const;

  private:
    struct Entry {
        Bytes bytes;
        bool compress = true;
    };
    std::map<std::string, Entry> entries_;
};

}  // namespace Assetc
