/*
 * Turns note lists and recipes into finished clips. All lists are read and their names checked
 * before the output folders are made, so a broken list stops the build before anything is
 * rendered. Each list is then rendered with its sound font and shaped, as a trimmed mono note or a
 * folded loop, and each recipe has its seam closed as it asks. Both paths end in the same
 * ClipWriter. The first failure ends the build, and clips already written stay on disk.
 */
#include "assetc/audio/AudioBuild.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <system_error>
#include <vector>

#include "assetc/audio/ClipWriter.h"
#include "assetc/audio/LoopCutter.h"
#include "assetc/audio/NoteListParser.h"
#include "assetc/audio/NoteRenderer.h"
#include "assetc/audio/Recipes.h"

namespace Assetc {
namespace {

// Fixed files of the Debian packages scripts/deps installs; a list names a font, never a path.
std::filesystem::path SoundFontFile(SoundFont font) {
    switch (font) {
        case SoundFont::MuseScore:
            return "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3";
        case SoundFont::FluidR3:
            break;
    }
    return "/usr/share/sounds/sf2/FluidR3_GM.sf2";
}
constexpr double kNoteFadeSeconds = 0.01;
constexpr double kCutFadeSeconds = 0.5;
constexpr float kOnsetLevel = 0.001f;  // -60 dB below the peak

// A parsed list with the path it came from, kept so that later errors can name the file.
struct Source {
    std::filesystem::path path;
    NoteList list;
};

bool ReadNoteLists(const std::filesystem::path& dir, std::vector<Source>& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        error = dir.string() + ": not a folder";
        return false;
    }
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        // Only files directly in the folder count; subfolders are not searched.
        if (entry.is_regular_file() && entry.path().extension() == ".notes") {
            paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());  // a fixed order keeps errors and logs repeatable
    for (const auto& path : paths) {
        Source source{path, {}};
        if (!NoteListParser::ParseFile(path, source.list, error)) return false;
        out.push_back(std::move(source));
    }
    return true;
}

// A clip's name is also its file name, so two clips sharing one would overwrite each other. Recipe
// names go in first, so a clash with a recipe is reported against the note list.
bool CheckUniqueNames(const std::vector<Source>& lists, std::string& error) {
    std::set<std::string> names;
    for (const Recipe& r : Recipes::All())
        names.insert(r.name);
    for (const Source& s : lists) {
        if (!names.insert(s.list.name).second) {
            error = s.path.string() + ": clip '" + s.list.name + "' is already made elsewhere";
            return false;
        }
    }
    return true;
}

// A single note is mono and starts at its first audible sample, so a tap sounds at once. It
// ends where its release has died away, or fades out over its last half second where its list
// cuts it short.
void ToMonoNote(Pcm& pcm, double cutSeconds) {
    Pcm mono{1, std::vector<float>(pcm.Frames())};
    float peak = 0;
    for (std::size_t i = 0; i < mono.samples.size(); ++i) {
        // The render must be interleaved stereo: frame i has its left and right samples at 2i and
        // 2i + 1. Averaging them keeps the sum from exceeding the louder channel.
        mono.samples[i] = 0.5f * (pcm.samples[2 * i] + pcm.samples[2 * i + 1]);
        peak = std::max(peak, std::fabs(mono.samples[i]));
    }
    // Relative to the note's own peak, so a quiet note is trimmed like a loud one: a peak of 0.5
    // puts the threshold at 0.0005. In silence the threshold is 0, the first sample meets it and
    // nothing is removed.
    const float audible = peak * kOnsetLevel;
    const auto onset = std::find_if(mono.samples.begin(), mono.samples.end(),
                                    [&](float s) { return std::fabs(s) >= audible; });
    mono.samples.erase(mono.samples.begin(), onset);
    // Counted after the lead-in is gone, so the cut is measured from the audible onset.
    const auto cutFrames = static_cast<std::size_t>(cutSeconds * Pcm::kSampleRate);
    // A cut of 0 seconds means no cut, and a note that is already short enough keeps its natural
    // end and the brief fade.
    const bool cut = cutFrames > 0 && mono.samples.size() > cutFrames;
    if (cut) mono.samples.resize(cutFrames);
    // The fade never exceeds the note: one cut to 0.3 seconds fades over its whole length, and an
    // empty one skips the loop.
    const auto fade = std::min(
        mono.samples.size(),
        static_cast<std::size_t>((cut ? kCutFadeSeconds : kNoteFadeSeconds) * Pcm::kSampleRate));
    for (std::size_t i = 0; i < fade; ++i) {
        // i counts back from the end, so the last sample gets a gain of 0. With a linear fade of 4
        // samples the gains run 0.75, 0.5, 0.25, 0.
        const float x = static_cast<float>(i) / static_cast<float>(fade);
        // A raised cosine for a long fade, so the ring dies away rather than stopping.
        const float gain = cut ? 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * x) : x;
        mono.samples[mono.samples.size() - 1 - i] *= gain;
    }
    pcm = std::move(mono);
}

bool BuildNoteList(const Source& source, const ClipWriter& writer, std::string& error) {
    Pcm pcm;
    std::string reason;
    if (!NoteRenderer::Render(source.list, SoundFontFile(source.list.soundFont), pcm, reason)) {
        error = source.path.string() + ": " + reason;  // which list needs the missing font
        return false;
    }
    if (source.list.kind == ClipKind::Note) {
        ToMonoNote(pcm, source.list.cutSeconds);
    } else {
        // The render holds the notes' ring past the loop point, which Fold lays over the start.
        LoopCutter::Fold(pcm, NoteRenderer::LoopFrames(source.list));
    }
    if (!writer.Write(source.list.name, source.list.kind, std::move(pcm), reason,
                      source.list.loudness)) {
        error = source.path.string() + ": " + reason;
        return false;
    }
    return true;
}

bool BuildRecipe(const Recipe& recipe, const ClipWriter& writer, std::string& error) {
    Pcm pcm = recipe.render();
    const auto loopFrames = static_cast<std::size_t>(recipe.loopSeconds * Pcm::kSampleRate);
    // With no seam to close, the render keeps its full length and loopSeconds has no effect.
    if (recipe.seam == LoopSeam::Fold) LoopCutter::Fold(pcm, loopFrames);
    if (recipe.seam == LoopSeam::Crossfade) {
        LoopCutter::Crossfade(pcm, loopFrames,
                              static_cast<std::size_t>(recipe.fadeSeconds * Pcm::kSampleRate));
    }
    std::string reason;
    // Recipes are written as effects even when they loop, so they take the effect loudness target.
    if (!writer.Write(recipe.name, ClipKind::Effect, std::move(pcm), reason)) {
        error = std::string(recipe.source) + " (" + recipe.name + "): " + reason;
        return false;
    }
    return true;
}

}  // namespace

bool BuildAudio(const std::filesystem::path& contentAudio, const std::filesystem::path& outAudioDir,
                const std::filesystem::path& workDir, std::string& error) {
    std::vector<Source> lists;
    if (!ReadNoteLists(contentAudio, lists, error) || !CheckUniqueNames(lists, error)) return false;
    std::error_code ec;
    for (const auto& dir : {outAudioDir, workDir}) {
        std::filesystem::create_directories(dir, ec);
        // Judged by the folder being there, as create_directories also returns false when it
        // already exists.
        if (!std::filesystem::is_directory(dir, ec)) {
            error = dir.string() + ": cannot be created";
            return false;
        }
    }
    const ClipWriter writer(outAudioDir, workDir);
    for (const Source& source : lists) {
        if (!BuildNoteList(source, writer, error)) return false;
    }
    for (const Recipe& recipe : Recipes::All()) {
        if (!BuildRecipe(recipe, writer, error)) return false;
    }
    return true;
}

}  // namespace Assetc
