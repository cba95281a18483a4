#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace Engine {

// The resources built into the app: files under <data folder>/Resources/, found by a resource
// path such as "Audio/sound_touch". Resource paths are data, never file-system paths, so only
// plain relative names of [A-Za-z0-9_./-] are accepted.
class BuiltinResources {
  public:
    // The read-only data folder; set once at start-up, before anything is loaded.
    static void SetRoot(std::string dataFolder);
    static std::string GetRoot();

    // The clip in Resources/<path>.ogg, named after the last segment of path. Null for a path
    // that is not a valid resource path (logged as a warning), or for a file that is missing or
    // does not decode (not logged: the caller reports what it was loading).
    static std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path);
    // The same without any log line, for callers off the main thread: on null `error` names the
    // file (or the rejected path) and says why ("... does not exist", "...: not an Ogg stream").
    static std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path,
                                                          std::string& error);

    // True for a non-empty path of non-empty segments of [A-Za-z0-9_.-] joined by '/', with no
    // "..".
    static bool IsValidPath(std::string_view path);
};

}  // namespace Engine
