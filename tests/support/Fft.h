#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

namespace TestSupport {

// In-place radix-2 FFT; the size must be a power of two.
inline void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / len);
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wn = 1;
            for (std::size_t k = 0; k < len / 2; ++k, wn *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Power per bin (window / 2 of them) of `window` samples from index `first`, Hann windowed;
// samples past the end count as silence. The window must be a power of two.
inline std::vector<double> HannPower(const std::vector<float>& s, std::size_t first,
                                     std::size_t window) {
    std::vector<std::complex<double>> buf(window);
    for (std::size_t i = 0; i < window && first + i < s.size(); ++i)
        buf[i] =
            s[first + i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                 static_cast<double>(window - 1)));
    Fft(buf);
    std::vector<double> power(window / 2);
    for (std::size_t i = 0; i < power.size(); ++i)
        power[i] = std::norm(buf[i]);
    return power;
}

}  // namespace TestSupport
