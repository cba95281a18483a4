#include "platform/audio/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <numeric>

namespace Engine {

namespace {

// Half the kernel's width, in samples of the lower rate. With Kaiser's formula an 80-tap window
// at beta 7.86 gives 80 dB of stopband over a transition of 0.125 of the lower Nyquist.
constexpr double kHalfWidth = 40.0;
constexpr double kBeta = 0.1102 * (80.0 - 8.7);
// Centre of the transition band, as a fraction of the lower Nyquist: the passband reaches about
// 0.87 (19 kHz for 44.1 kHz material) and the stopband starts just below 1.
constexpr double kCutoff = 0.93;
// Rational ratios with up to this many phases get one exact filter row per phase; finer ones
// interpolate between neighbouring rows.
constexpr std::int64_t kMaxPhases = 1024;

// Zeroth-order modified Bessel function of the first kind, by its power series.
double BesselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    const double quarterSquare = x * x / 4.0;
    for (int k = 1; term > sum * 1e-12; ++k) {
        term *= quarterSquare / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

// The prototype low-pass at the lower rate, u in samples of that rate.
double Kernel(double u) {
    if (std::abs(u) >= kHalfWidth) return 0.0;
    const double x = kCutoff * u;
    const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    const double edge = u / kHalfWidth;
    const double window = BesselI0(kBeta * std::sqrt(1.0 - edge * edge)) / BesselI0(kBeta);
    return kCutoff * sinc * window;
}

// Weights for every input tap around an output position, one row per fractional offset
// (row r is for offset r / phases, rows 0..phases inclusive so interpolation never runs off).
struct FilterBank {
    int taps = 0;
    std::int64_t phases = 0;
    std::vector<float> rows;

    const float* Row(std::int64_t r) const { return rows.data() + r * taps; }
};

FilterBank MakeBank(std::int64_t up, std::int64_t down) {
    const double scale = std::min(1.0, static_cast<double>(up) / static_cast<double>(down));
    const int half = static_cast<int>(std::ceil(kHalfWidth / scale));
    FilterBank bank;
    bank.taps = 2 * half;
    bank.phases = std::min(up, kMaxPhases);
    bank.rows.resize(static_cast<std::size_t>((bank.phases + 1) * bank.taps));
    std::vector<double> row(static_cast<std::size_t>(bank.taps));
    for (std::int64_t r = 0; r <= bank.phases; ++r) {
        const double offset = static_cast<double>(r) / static_cast<double>(bank.phases);
        for (int j = 0; j < bank.taps; ++j)
            row[static_cast<std::size_t>(j)] = Kernel((offset + half - 1 - j) * scale);
        // Unity gain at DC for every row, so no phase is louder than another.
        const double sum = std::accumulate(row.begin(), row.end(), 0.0);
        float* out = bank.rows.data() + r * bank.taps;
        for (int j = 0; j < bank.taps; ++j)
            out[j] = static_cast<float>(row[static_cast<std::size_t>(j)] / sum);
    }
    return bank;
}

// One channel with half a kernel of silence on either side, so the inner loop needs no bounds
// checks.
std::vector<float> PaddedChannel(std::span<const float> interleaved, int channels, int channel,
                                 std::size_t frames, int taps) {
    std::vector<float> padded(frames + static_cast<std::size_t>(taps) + 1, 0.0f);
    const std::size_t half = static_cast<std::size_t>(taps / 2);
    for (std::size_t i = 0; i < frames; ++i)
        padded[i + half] = interleaved[i * static_cast<std::size_t>(channels) + channel];
    return padded;
}

// Four running sums let the compiler keep them in vector lanes (a single float sum may not be
// reordered); this loop is nearly all of the resampler's time.
float Dot(const float* a, const float* b, int count) {
    float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int i = 0;
    for (; i + 4 <= count; i += 4)
        for (int k = 0; k < 4; ++k)
            sum[k] += a[i + k] * b[i + k];
    for (; i < count; ++i)
        sum[0] += a[i] * b[i];
    return (sum[0] + sum[1]) + (sum[2] + sum[3]);
}

}  // namespace

std::vector<float> Resampler::Resample(std::span<const float> interleaved, int channels,
                                       int fromRate, int toRate) {
    if (channels < 1 || fromRate <= 0 || toRate <= 0) return {};
    const auto width = static_cast<std::size_t>(channels);
    if (interleaved.size() % width != 0) return {};
    if (fromRate == toRate) return {interleaved.begin(), interleaved.end()};

    const std::int64_t common = std::gcd(fromRate, toRate);
    const std::int64_t up = toRate / common;
    const std::int64_t down = fromRate / common;
    const auto frames = static_cast<std::int64_t>(interleaved.size() / width);
    const std::int64_t outFrames = (frames * up + down / 2) / down;

    const FilterBank bank = MakeBank(up, down);
    std::vector<std::vector<float>> padded;
    for (int c = 0; c < channels; ++c)
        padded.push_back(
            PaddedChannel(interleaved, channels, c, static_cast<std::size_t>(frames), bank.taps));

    std::vector<float> out(static_cast<std::size_t>(outFrames) * width);
    // Output frame n sits at input position base + rem / up, stepped exactly in integers.
    std::int64_t base = 0;
    std::int64_t rem = 0;
    for (std::int64_t n = 0; n < outFrames; ++n) {
        const double pos = static_cast<double>(rem * bank.phases) / static_cast<double>(up);
        const auto r = std::min(static_cast<std::int64_t>(pos), bank.phases);
        const auto t = static_cast<float>(pos - static_cast<double>(r));
        for (int c = 0; c < channels; ++c) {
            const float* in = padded[static_cast<std::size_t>(c)].data() + base + 1;
            float value = Dot(in, bank.Row(r), bank.taps);
            if (t > 0.0f) value += t * (Dot(in, bank.Row(r + 1), bank.taps) - value);
            out[static_cast<std::size_t>(n) * width + static_cast<std::size_t>(c)] = value;
        }
        base += down / up;
        rem += down % up;
        if (rem >= up) {
            rem -= up;
            ++base;
        }
    }
    return out;
}

}  // namespace Engine
