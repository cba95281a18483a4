#pragma once

#include <cstddef>

#include "assetc/audio/Envelope.h"
#include "assetc/audio/Synth.h"

// Contours for the recipes: a pitch, a level or a mouth moving from shape to shape over a call,
// given as a few keys in time rather than as a formula.
namespace Assetc::Synth {

// Where a contour is `v` at `t` seconds.
template <class V>
struct Key {
    double t;
    V v;
};
using Point = Key<double>;  // a pitch or a level
using Mouth = Key<Vowel>;   // a vowel, for Formants

// Blends two numbers as Blend does two vowels: x = 0 gives a, 1 gives b.
inline double Blend(double a, double b, double x) {
    return a + (b - a) * x;
}

// The contour at `t`: eased along a raised cosine from key to key, held before the first and
// after the last.
template <class V, std::size_t N>
V Path(double t, const Key<V> (&keys)[N]) {
    if (t <= keys[0].t) return keys[0].v;
    for (std::size_t i = 1; i < N; ++i) {
        if (t < keys[i].t) {
            const double x = Envelope::Rise(t - keys[i - 1].t, keys[i].t - keys[i - 1].t);
            return Blend(keys[i - 1].v, keys[i].v, x);
        }
    }
    return keys[N - 1].v;
}

}  // namespace Assetc::Synth
