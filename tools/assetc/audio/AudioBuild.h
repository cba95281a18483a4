#pragma once

#include <filesystem>
#include <string>

namespace Assetc {

// Renders every clip: the note lists in `contentAudio` (through FluidSynth) and the effect
// recipes, each normalised and encoded to `outAudioDir/<name>.ogg`. The float WAV that went into
// each encode is left in `workDir`. On a broken source, false with `error` naming the file and
// the reason.
bool BuildAudio(const std::filesystem::path& contentAudio, const std::filesystem::path& outAudioDir,
                const std::filesystem::path& workDir, std::string& error);

}  // namespace Assetc
