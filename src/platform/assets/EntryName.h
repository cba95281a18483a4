#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Names inside archives (zip entries) and archive paths in the manifest are data. They are checked
// so that nothing downstream can ever turn one into a path outside the data folder.
class EntryName {
  public:
    // False, with the reason in `why`, for an empty name, one containing "..", a backslash or a
    // NUL, one starting with "/", or one starting with a drive letter ("C:").
    static bool IsSafe(std::string_view name, std::string& why);
};

}  // namespace Engine
