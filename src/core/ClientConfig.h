#pragma once

#include <string>
#include <string_view>

namespace BasicScript {

enum class PlatformType { Editor = 0, PC = 1, Android = 2, IOS = 3 };

// Build configuration. The values are the shipped ones; they are plain statics rather than
// constants so tests can walk every platform branch.
class ClientConfig {
  public:
    static inline PlatformType PLATFORM = PlatformType::Android;
    static inline bool showLog = false;
    // The read-only data folder followed by the directory separator; set once at start-up.
    static inline std::string ROOT_PATH = "data/";

    static std::string GetPath(std::string_view fileName);
    // Sets ROOT_PATH from a folder, adding the separator when it is missing.
    static void SetRootFolder(std::string_view folder);
};

}  // namespace BasicScript
