/*
 * Decodes an Ogg Vorbis clip into interleaved floats and measures how it sounds. Load must come
 * first, as it sets the channel count, rate and samples that the other methods read. Loudness goes
 * through Meter and libebur128, while EnergyAbove, SpectralCentroid and WriteSpectrogram share the
 * short-time power frames of Spectrum. MeasureSeam treats the clip as a loop and collects figures
 * about the join, which LooksSeamless then judges without touching the samples. FundamentalHz and
 * OnsetSeconds work directly on the samples.
 */
#include "assetc_audio/ClipProbe.h"

#include <ebur128.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_image_write.h>
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>

#include "support/Fft.h"

namespace {

// At 48 kHz a bin is 46.875 Hz wide, and a hop of 256 makes neighbouring windows overlap by three
// quarters.
constexpr std::size_t kFft = 1024;
constexpr std::size_t kHop = 256;

struct StateDeleter {
    // The library takes the address of the pointer so it can null it; here that is the local copy.
    void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};

// The meter comes back having heard the whole clip, ready to be queried. Both mode flags are
// needed: one for the integrated loudness, the other for the true peak.
std::unique_ptr<ebur128_state, StateDeleter> Meter(const ClipProbe& c) {
    std::unique_ptr<ebur128_state, StateDeleter> st(
        ebur128_init(static_cast<unsigned>(c.channels), static_cast<unsigned long>(c.rate),
                     EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    // A mono clip is counted as if both speakers played it, so it reads the same as a stereo clip
    // with that signal in each channel.
    if (c.channels == 1) ebur128_set_channel(st.get(), 0, EBUR128_DUAL_MONO);
    ebur128_add_frames_float(st.get(), c.samples.data(), c.Frames());
    return st;
}

using TestSupport::Fft;

// Power per bin for each hop of the channel mix, Hann windowed.
std::vector<std::vector<double>> Spectrum(const ClipProbe& c, std::size_t hop = kHop) {
    std::vector<double> mono(c.Frames());
    for (std::size_t f = 0; f < mono.size(); ++f) {
        for (int ch = 0; ch < c.channels; ++ch)
            mono[f] += c.samples[f * c.channels + ch];
    }
    // Padding gives even a clip shorter than one window a single frame. In longer clips, a tail
    // that does not fill a window is left out: 2000 frames at hop 256 give windows at 0, 256, 512
    // and 768.
    mono.resize(std::max(mono.size(), kFft), 0.0);
    std::vector<std::vector<double>> frames;
    for (std::size_t start = 0; start + kFft <= mono.size(); start += hop) {
        std::vector<std::complex<double>> buf(kFft);
        for (std::size_t i = 0; i < kFft; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (kFft - 1));
            buf[i] = mono[start + i] * w;
        }
        Fft(buf);
        std::vector<double> power(kFft / 2);
        for (std::size_t i = 0; i < power.size(); ++i)
            power[i] = std::norm(buf[i]);
        frames.push_back(std::move(power));
    }
    return frames;
}

// Takes its own copy because nth_element reorders the values. The rank is rounded down: 11 values
// at 0.95 give index 9, the second largest. No values give 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

// When the file cannot be opened, `out` is left as it was.
bool ClipProbe::Load(const std::filesystem::path& ogg, ClipProbe& out) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(ogg.c_str(), &error, nullptr);
    if (!v) return false;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    out.channels = info.channels;
    out.rate = static_cast<int>(info.sample_rate);
    out.samples.clear();
    std::vector<float> chunk(4096 * static_cast<std::size_t>(info.channels));
    int got = 0;
    // The decoder is told the buffer's size in floats but returns frames per channel, so the count
    // is multiplied by the channels when copying.
    while ((got = stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk.data(),
                                                           static_cast<int>(chunk.size()))) > 0) {
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    stb_vorbis_close(v);
    return true;
}

ClipProbe::Levels ClipProbe::MeasureLevels() const {
    Levels levels;
    auto st = Meter(*this);
    ebur128_loudness_global(st.get(), &levels.lufs);
    double peak = 0;
    for (int c = 0; c < channels; ++c) {
        double p = 0;
        ebur128_true_peak(st.get(), static_cast<unsigned>(c), &p);
        peak = std::max(peak, p);
    }
    // A peak of 1.0 is 0 dB and 0.5 is about -6 dB; digital silence gives minus infinity.
    levels.truePeak = 20 * std::log10(peak);
    levels.blockLufs = levels.lufs;
    // Integrated loudness is gated in 400 ms blocks (19200 frames at 48 kHz), and a shorter clip
    // never fills one. Such a clip is measured again with silence added up to one block, so
    // blockLufs has a block to read.
    const auto block = static_cast<std::size_t>(rate) * 2 / 5;
    if (Frames() < block) {
        // The silence goes on a copy, leaving the clip's own samples and length alone.
        ClipProbe padded = *this;
        padded.samples.resize(block * static_cast<std::size_t>(channels), 0.0f);
        ebur128_loudness_global(Meter(padded).get(), &levels.blockLufs);
    }
    return levels;
}

// The join lies between frame n - 1 and frame n, which wraps to frame 0. The windows below are
// counted back from n in unsigned arithmetic, so the clip must be at least 25 ms long.
ClipProbe::Seam ClipProbe::MeasureSeam() const {
    Seam seam;
    const std::size_t n = Frames();
    const std::size_t local = static_cast<std::size_t>(rate) / 500;  // 2 ms
    // Frames counted from the clip's start, wrapping both ways as a looping player does.
    const auto at = [&](std::size_t frame, int ch) {
        return static_cast<double>(samples[(frame % n) * channels + ch]);
    };
    const auto step = [&](std::size_t i, int ch) { return std::fabs(at(i + 1, ch) - at(i, ch)); };
    // The second difference is zero along a straight line, so it shows a sudden change of slope
    // even where the two levels meet.
    const auto bend = [&](std::size_t i, int ch) {
        return std::fabs(at(i + 1, ch) - 2 * at(i, ch) + at(i - 1, ch));
    };
    std::vector<double> steps, bends;
    for (int ch = 0; ch < channels; ++ch) {
        seam.jump = std::max(seam.jump, step(n - 1, ch));
        // Two bends reach across the join, one centred on the last frame and one on the first.
        seam.bend = std::max({seam.bend, bend(n - 1, ch), bend(n, ch)});
        // The 2 ms on each side give the local yardstick. Steps and bends that cross the join are
        // skipped, or a click would raise the very limit it is held to.
        for (std::size_t i = n - local; i < n + local; ++i) {
            if (i != n - 1) seam.localStep = std::max(seam.localStep, step(i, ch));
            if (i != n - 1 && i != n) seam.localBend = std::max(seam.localBend, bend(i, ch));
        }
        // Only inner frames are used, so no step or bend here wraps round.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            steps.push_back(step(i, ch));
            bends.push_back(bend(i, ch));
        }
    }
    // The 99th percentile keeps a few sharp attacks from setting what counts as typical.
    seam.typicalStep = Percentile(steps, 0.99);
    seam.typicalBend = Percentile(bends, 0.99);
    const auto rms = [&](std::size_t first, std::size_t count) {
        double sum = 0;
        for (std::size_t i = first; i < first + count; ++i) {
            for (int ch = 0; ch < channels; ++ch)
                sum += at(i, ch) * at(i, ch);
        }
        return std::sqrt(sum / static_cast<double>(count * channels));
    };
    const std::size_t shortWindow = static_cast<std::size_t>(rate) / 50;  // 20 ms
    seam.rmsBefore = rms(n - shortWindow, shortWindow);
    seam.rmsAfter = rms(n, shortWindow);
    const std::size_t window = static_cast<std::size_t>(rate) / 20;  // 50 ms
    // This window straddles the join, half before and half after: at 48 kHz, 1200 frames on each
    // side.
    seam.seamRms = rms(n - window / 2, window);
    std::vector<double> others;
    // The comparison windows move on by 10 ms and stay at least 50 ms from both ends, clear of the
    // audio in the seam window. A clip of 150 ms or less has none, and both percentiles are then
    // 0.
    for (std::size_t first = window; first + 2 * window < n; first += window / 5) {
        others.push_back(rms(first, window));
    }
    seam.lowRms = Percentile(others, 0.05);
    seam.highRms = Percentile(others, 0.95);
    return seam;
}

// All three tests must pass: no click, no drop in level after the join, and a level the clip also
// has elsewhere. The jump limit follows the surroundings: a localStep of 0.02 allows 0.03, while
// one of 0.0001 falls back to the floor of 0.001.
bool ClipProbe::Seam::LooksSeamless() const {
    constexpr double kFloor = 1e-3;  // steps this small are inaudible whatever surrounds them
    // The codec's own noise is a little louder at the very start of a stream, so a kink passes
    // while it is no bigger than the clip's typical one.
    const bool noClick = jump <= std::max(1.5 * localStep, kFloor) &&
                         bend <= std::max({2 * localBend, typicalBend, kFloor});
    // What rang at the end must still ring at the start; a new note may only add to it.
    const bool noHole = rmsAfter >= 0.5 * rmsBefore;
    // With lowRms 0.1 and highRms 0.3, a seam level from 0.05 to 0.6 is accepted.
    const bool usualLevel = seamRms >= 0.5 * lowRms && seamRms <= 2 * highRms;
    return noClick && noHole && usualLevel;
}

double ClipProbe::EnergyAbove(double hz) const {
    double total = 0, high = 0;
    // Rounded down, so the whole bin containing `hz` counts as high: 6000 Hz at 48 kHz is bin 128.
    // The result is a share of power from 0 to 1, and 0 for silence.
    const auto firstHigh = static_cast<std::size_t>(hz / rate * kFft);
    for (const auto& frame : Spectrum(*this)) {
        for (std::size_t i = 0; i < frame.size(); ++i) {
            total += frame[i];
            if (i >= firstHigh) high += frame[i];
        }
    }
    return total > 0 ? high / total : 0;
}

// The mean frequency weighted by power over the whole clip, so loud moments count for more than
// quiet ones. Equal power at 1000 and 3000 Hz gives 2000 Hz.
double ClipProbe::SpectralCentroid() const {
    double weighted = 0, total = 0;
    for (const auto& frame : Spectrum(*this)) {
        for (std::size_t i = 0; i < frame.size(); ++i) {
            weighted += frame[i] * static_cast<double>(i) * rate / kFft;
            total += frame[i];
        }
    }
    return total > 0 ? weighted / total : 0;
}

// Finds the pitch from `at` seconds on in two stages: the shortest lag at which the sound nearly
// repeats, then a fine search around that frequency. Returns 0 when no lag repeats well enough or
// too little of the clip is left.
double ClipProbe::FundamentalHz(double at) const {
    constexpr std::size_t kWindow = 2048, kMaxLag = 1024;
    constexpr double kThreshold = 0.15;  // how nearly a period must repeat to count
    const auto first = static_cast<std::size_t>(at * rate);
    // The comparison reads up to frame first + 3072, so 3073 frames must remain, about 64 ms at 48
    // kHz.
    if (channels == 0 || first + kWindow + kMaxLag + 1 > Frames()) return 0;
    const auto x = [&](std::size_t f) {
        double sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += samples[f * channels + c];
        return sum;
    };
    // The difference of the window with itself `lag` frames on, normalised by its running mean.
    std::vector<double> d(kMaxLag + 2, 1.0);
    double running = 0;
    for (std::size_t lag = 1; lag <= kMaxLag + 1; ++lag) {
        double sum = 0;
        for (std::size_t i = 0; i < kWindow; ++i) {
            const double diff = x(first + i) - x(first + i + lag);
            sum += diff * diff;
        }
        running += sum;
        // Dividing by the mean so far keeps tiny lags, where any smooth sound resembles itself,
        // from passing as periods: lag 1 always scores 1. Sums of 2, 4 and 0 score 1, 1.33 and 0.
        // Silence stays at 1 and so finds no pitch.
        d[lag] = running > 0 ? sum * static_cast<double>(lag) / running : 1.0;
    }
    // The shortest lag tried, 16 frames at 48 kHz, caps the pitch near 3000 Hz; the longest, 1024,
    // sets the lower end near 47 Hz.
    const std::size_t minLag = static_cast<std::size_t>(rate) / 3000;
    // The first dip below the threshold is taken, not the deepest, because multiples of the period
    // dip too and would read octaves low. The inner loop then walks down to the bottom of that
    // dip.
    for (std::size_t lag = minLag; lag <= kMaxLag; ++lag) {
        if (d[lag] >= kThreshold) continue;
        while (lag < kMaxLag && d[lag + 1] < d[lag])
            ++lag;
        // Overtones that are not quite harmonic (a struck bar's) pull the period a little off;
        // the strongest line within a semitone of it is the fundamental itself.
        const double estimate = rate / static_cast<double>(lag);
        const std::size_t span = static_cast<std::size_t>(rate) / 5;  // 0.2 s
        double best = 0, bestHz = estimate;
        // Whole-frame lags are coarse: at 48 kHz, lags 108 and 109 are 444.4 and 440.4 Hz, about
        // 16 cents apart. Trying each cent measures the power at exactly that frequency, free of
        // any bin grid. An estimate of 440 Hz is searched from 415.3 to 466.2 Hz.
        for (int cents = -100; cents <= 100; ++cents) {
            const double hz = estimate * std::pow(2.0, cents / 1200.0);
            std::complex<double> sum = 0;
            for (std::size_t i = 0; i < span && first + i < Frames(); ++i) {
                const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (span - 1));
                sum += w * x(first + i) * std::polar(1.0, -2 * std::numbers::pi * hz * i / rate);
            }
            if (std::norm(sum) > best) {
                best = std::norm(sum);
                bestHz = hz;
            }
        }
        return bestHz;
    }
    return 0;
}

// The start is the first sample within 60 dB of the clip's peak, so faint codec noise ahead of the
// sound is passed over. A silent clip gives 0.
double ClipProbe::OnsetSeconds() const {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    const auto first = std::find_if(samples.begin(), samples.end(),
                                    [&](float s) { return std::fabs(s) >= peak * 1e-3f; });
    const auto index = static_cast<std::size_t>(first - samples.begin());
    // The index counts interleaved samples, so it is divided down to a frame first: stereo index
    // 9601 is frame 4800, or 0.1 s at 48 kHz.
    return rate ? static_cast<double>(index / channels) / rate : 0;
}

bool ClipProbe::WriteSpectrogram(const std::filesystem::path& png) const {
    // About a thousand columns whatever the length, so a pop and a song both read well.
    const std::size_t hop = std::clamp<std::size_t>(Frames() / 1000, 16, 4096);
    const auto frames = Spectrum(*this, hop);
    if (frames.empty()) return false;
    const int height = static_cast<int>(kFft / 2);
    const int width = static_cast<int>(frames.size());
    // Starting above zero keeps a silent clip from dividing by zero below.
    double top = 1e-12;
    for (const auto& f : frames)
        top = std::max(top, *std::max_element(f.begin(), f.end()));
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            // Image rows run downwards, so the bin order is flipped to put low frequencies at the
            // bottom. The small addend keeps the logarithm finite for empty bins, at -120 dB,
            // which the clamp below turns into black.
            const double db = 10 * std::log10(frames[x][height - 1 - y] / top + 1e-12);
            const double v = std::clamp((db + 90) / 90, 0.0, 1.0);  // 90 dB of range
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            // Blue rises first, then red, then green while blue fades: -45 dB (v = 0.5) is full
            // blue with some red, and the loudest bin is yellow.
            p[0] = static_cast<unsigned char>(255 * std::clamp(2 * v - 0.6, 0.0, 1.0));
            p[1] = static_cast<unsigned char>(255 * std::clamp(2 * v - 1.0, 0.0, 1.0));
            p[2] =
                static_cast<unsigned char>(255 * std::clamp(v < 0.5 ? 2 * v : 2 - 2 * v, 0.0, 1.0));
        }
    }
    return stbi_write_png(png.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}
