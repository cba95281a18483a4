#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "assetc/audio/ClipKind.h"
#include "assetc/audio/Pcm.h"

namespace Assetc {

// The last steps every clip shares: loudness, the peak ceiling checked on the encoded result,
// and the files. Errors are the bare reason; the caller names the source.
class ClipWriter {
  public:
    ClipWriter(std::filesystem::path outDir, std::filesystem::path workDir)
        : outDir_(std::move(outDir)), workDir_(std::move(workDir)) {}

    // `loudness` (LUFS) replaces the kind's target for a song or loop that sets its own.
    bool Write(const std::string& name, ClipKind kind, Pcm pcm, std::string& error,
               std::optional<double> loudness = std::nullopt) const;

  private:
    std::filesystem::path outDir_, workDir_;
};

}  // namespace Assetc
