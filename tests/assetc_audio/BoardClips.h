#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assetc_audio/ClipProbe.h"
#include "settings/TempFolder.h"

// What the sound boards' clip tests share: the boards' clips built once, and the measures a clip
// is judged by.

// The app's sound sources, content/audio/ in the repository.
std::filesystem::path ContentAudio();
std::string ClipName(int board, int button);
// Whether `name` is named like a clip of one of `boards` ("sound_<board>_...").
bool IsBoardClip(const std::string& name, const std::vector<int>& boards);

// The given boards' clips, built the way the app's data folder is: these boards' note lists
// (a small content folder of their own, so the songs are not rendered again) and every recipe,
// through the real writer.
class BoardBuild {
  public:
    static constexpr int kButtons = 10;

    explicit BoardBuild(std::vector<int> boards);

    bool Built() const { return built_; }
    const std::string& Error() const { return error_; }
    const std::vector<int>& Boards() const { return boards_; }
    // Every button's clip name, board by board.
    std::vector<std::string> Names() const;
    // The clip as the app decodes it, loaded once; null when it was not built.
    const ClipProbe* Clip(const std::string& name);

  private:
    std::vector<int> boards_;
    TempFolder dir_;
    bool built_ = false;
    std::string error_;
    std::map<std::string, ClipProbe> clips_;
};

// A suite over the boards' clips, built once for all its tests.
template <int... Boards>
class BoardClips : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { build_ = std::make_unique<BoardBuild>(std::vector{Boards...}); }
    static void TearDownTestSuite() { build_.reset(); }
    void SetUp() override { ASSERT_TRUE(build_->Built()) << build_->Error(); }

    static BoardBuild& Build() { return *build_; }
    static const ClipProbe* Clip(const std::string& name) { return build_->Clip(name); }

  private:
    static inline std::unique_ptr<BoardBuild> build_;
};

// ---- Measures on a decoded clip ---------------------------------------------------------------

// The mono mix of the clip's frames from `from` to `to` seconds, within the clip.
std::vector<double> Stretch(const ClipProbe& c, double from, double to);
double Rms(const std::vector<double>& x);
double Peak(const ClipProbe& c);

// Power per bin of a Hann-windowed stretch, zero-padded to `size` (a power of two, at least the
// stretch's length) so a peak reads to a few Hz.
std::vector<double> PowerOf(const std::vector<double>& x, std::size_t size);
// The power of a stretch as PowerOf gives it, padded to at least kFine: 1.5 Hz bins at 48 kHz.
inline constexpr std::size_t kFine = 1 << 15;
std::vector<double> FinePower(const std::vector<double>& x);
// The width (Hz) of a bin of the power PowerOf gave.
double BinHz(const ClipProbe& c, const std::vector<double>& power);

// The strongest frequency between `lo` and `hi` Hz from `from` to `to` seconds, to 1.5 Hz.
double PeakHz(const ClipProbe& c, double from, double to, double lo, double hi);

// When a clip's separate sounds (knocks, calls, claps, hoots) start and end: a sound begins
// when the 10 ms level, taken every `hop` seconds, climbs to `on` times the loudest, and ends
// once it has stayed under `off` times the loudest for `quiet` seconds (0: at once).
struct BurstRule {
    double on, off, quiet, hop;
};
int Bursts(const ClipProbe& c, const BurstRule& rule);

// A clip's print (its spread of energy over bands and time, in dB) for telling clips apart.
using NamedPrint = std::pair<std::string, std::vector<double>>;
// Expects every two prints to be more than `least` apart by `distance`; returns the closest pair
// ("a and b") and how far apart it is, for the log.
std::pair<std::string, double> ExpectAllApart(const std::vector<NamedPrint>& prints,
                                              double (*distance)(const std::vector<double>&,
                                                                 const std::vector<double>&),
                                              double least);
