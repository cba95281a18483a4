#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Assetc {

// A source file that cannot be compiled: the build stops and reports the file and the reason.
class BuildError : public std::runtime_error {
  public:
    BuildError(const std::filesystem::path& file, const std::string& reason);
    // A fault at a line of a text source: "FILE:LINE: REASON".
    BuildError(const std::filesystem::path& file, int line, const std::string& reason);

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
};

}  // namespace Assetc
