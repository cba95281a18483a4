/*
 * Renders the note lists of chosen sound boards into clips and measures the decoded result.
 * BoardBuild does all its building in the constructor, inside a temporary folder; Clip then
 * decodes finished files on demand and keeps them. The measures are free functions over a decoded
 * clip. Stretch folds a time range to one channel, which FinePower and PowerOf turn into a
 * spectrum for PeakHz, and which Bursts cuts into short windows to count sounds. ExpectAllApart
 * works on prints the caller has already computed.
 */
#include "assetc_audio/BoardClips.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>

#include "assetc/audio/AudioBuild.h"
#include "support/Fft.h"

std::filesystem::path ContentAudio() {
    return std::filesystem::path(PLINKY_SOURCE_DIR) / "content" / "audio";
}

std::string ClipName(int board, int button) {
    return "sound_" + std::to_string(board) + "_" + std::to_string(button);
}

// The underscore after the number is part of the match, so board 1 accepts "sound_1_3" but not
// "sound_12_3". Searching backwards from position 0 tests the start of the name only.
bool IsBoardClip(const std::string& name, const std::vector<int>& boards) {
    return std::any_of(boards.begin(), boards.end(), [&](int board) {
        return name.rfind("sound_" + std::to_string(board) + "_", 0) == 0;
    });
}

BoardBuild::BoardBuild(std::vector<int> boards) : boards_(std::move(boards)) {
    const auto content = dir_.path / "content";
    std::filesystem::create_directories(content);
    for (const auto& entry : std::filesystem::directory_iterator(ContentAudio())) {
        // The check reads boards_, because the constructor's parameter has already been moved
        // from.
        if (entry.path().extension() == ".notes" &&
            IsBoardClip(entry.path().stem().string(), boards_)) {
            std::filesystem::copy_file(entry.path(), content / entry.path().filename());
        }
    }
    built_ = Assetc::BuildAudio(content, dir_.path / "Audio", dir_.path / "work", error_);
}

std::vector<std::string> BoardBuild::Names() const {
    std::vector<std::string> names;
    for (int board : boards_) {
        for (int button = 1; button <= kButtons; ++button)
            names.push_back(ClipName(board, button));
    }
    return names;
}

// A map's entries stay put when others are added, so a returned pointer holds for as long as this
// BoardBuild lives. A failed load is not remembered, and the next call tries the file again.
const ClipProbe* BoardBuild::Clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        ClipProbe clip;
        if (!ClipProbe::Load(dir_.path / "Audio" / (name + ".ogg"), clip)) return nullptr;
        it = clips_.emplace(name, std::move(clip)).first;
    }
    return &it->second;
}

// Channels are summed, not averaged, so two equal channels read twice as high as one. Times
// outside the clip are clamped and the end frame is excluded: at 48 kHz, 0.5 to 0.75 s gives
// frames 24000 to 35999. A range that ends before it starts gives an empty result.
std::vector<double> Stretch(const ClipProbe& c, double from, double to) {
    const auto a = std::min(c.Frames(), static_cast<std::size_t>(std::max(from, 0.0) * c.rate));
    const auto b = std::min(c.Frames(), static_cast<std::size_t>(std::max(to, 0.0) * c.rate));
    std::vector<double> x;
    for (std::size_t f = a; f < b; ++f) {
        double sum = 0;
        for (int ch = 0; ch < c.channels; ++ch)
            sum += c.samples[f * c.channels + ch];
        x.push_back(sum);
    }
    return x;
}

double Rms(const std::vector<double>& x) {
    double sum = 0;
    for (double v : x)
        sum += v * v;
    return x.empty() ? 0 : std::sqrt(sum / static_cast<double>(x.size()));
}

double Peak(const ClipProbe& c) {
    float peak = 0;
    for (float s : c.samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

std::vector<double> PowerOf(const std::vector<double>& x, std::size_t size) {
    std::vector<std::complex<double>> buf(size);
    // The window spans the n real samples, not the padded size, so the sound has faded to zero
    // where the padding starts.
    const std::size_t n = std::min(x.size(), size);
    for (std::size_t i = 0; i < n; ++i) {
        buf[i] =
            x[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / std::max<double>(n - 1, 1)));
    }
    TestSupport::Fft(buf);
    // Real input has a mirrored spectrum, so the lower half of the bins holds everything.
    std::vector<double> power(size / 2);
    for (std::size_t i = 0; i < power.size(); ++i)
        power[i] = std::norm(buf[i]);
    return power;
}

// A stretch longer than kFine is padded to the next power of two rather than cut short.
std::vector<double> FinePower(const std::vector<double>& x) {
    std::size_t size = kFine;
    while (size < x.size())
        size *= 2;
    return PowerOf(x, size);
}

double BinHz(const ClipProbe& c, const std::vector<double>& power) {
    // The power holds half the transform's bins, hence the doubling: 16384 bins at 48 kHz are
    // 48000 / 32768, about 1.46 Hz each.
    return static_cast<double>(c.rate) / static_cast<double>(2 * power.size());
}

double PeakHz(const ClipProbe& c, double from, double to, double lo, double hi) {
    const auto power = FinePower(Stretch(c, from, to));
    const double bin = BinHz(c, power);
    // Rounding down may start the search just under `lo`: 440 Hz with 1.4648 Hz bins starts at bin
    // 300, or 439.5 Hz. On a tie the lower bin wins.
    std::size_t best = static_cast<std::size_t>(lo / bin);
    for (std::size_t i = best; i < power.size() && i * bin <= hi; ++i) {
        if (power[i] > power[best]) best = i;
    }
    return static_cast<double>(best) * bin;
}

int Bursts(const ClipProbe& c, const BurstRule& rule) {
    const auto window = static_cast<std::size_t>(c.rate / 100);  // 10 ms
    // The hop must come to at least one frame, since the loop below advances by it.
    const auto hop = static_cast<std::size_t>(std::lround(rule.hop * c.rate));
    const std::vector<double> x = Stretch(c, 0, c.Seconds());
    std::vector<double> level;
    for (std::size_t i = 0; i + window <= x.size(); i += hop) {
        level.push_back(Rms({x.begin() + static_cast<std::ptrdiff_t>(i),
                             x.begin() + static_cast<std::ptrdiff_t>(i + window)}));
    }
    if (level.empty()) return 0;
    const double top = *std::max_element(level.begin(), level.end());
    int bursts = 0, quiet = 0;
    bool inside = false;
    // Two thresholds keep a wavering sound from counting twice. With on 0.5, off 0.2 and quiet 0,
    // levels 1.0, 0.3, 0.6, 0.1, 0.7 make two bursts: 0.3 is not low enough to end the first, 0.1
    // is. With quiet 0.02 and hop 0.01, the single low window is too short and they make one.
    for (double l : level) {
        if (!inside && l >= rule.on * top) {
            inside = true;
            ++bursts;
        }
        quiet = l < rule.off * top ? quiet + 1 : 0;
        // Without `quiet > 0`, a rule with no quiet time would end the burst at every window, loud
        // ones too.
        if (inside && quiet > 0 && quiet * rule.hop >= rule.quiet) inside = false;
    }
    return bursts;
}

// A failed expectation does not stop the loops, so one run reports each pair that is too close.
// With fewer than two prints the result is an empty name and 1e9.
std::pair<std::string, double> ExpectAllApart(const std::vector<NamedPrint>& prints,
                                              double (*distance)(const std::vector<double>&,
                                                                 const std::vector<double>&),
                                              double least) {
    std::pair<std::string, double> closest{"", 1e9};
    for (std::size_t i = 0; i < prints.size(); ++i) {
        for (std::size_t j = i + 1; j < prints.size(); ++j) {
            const double d = distance(prints[i].second, prints[j].second);
            EXPECT_GT(d, least) << prints[i].first << " and " << prints[j].first;
            if (d < closest.second) closest = {prints[i].first + " and " + prints[j].first, d};
        }
    }
    return closest;
}
