/*
 * Renders struck sounds one sample at a time, either as sines under separate decays or as noise
 * driving resonant filters. Each function owns its oscillators or filters and lends them to the
 * Mono callback by reference, so phase and ringing carry from sample to sample.
 */
#include "assetc/audio/Struck.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "assetc/audio/Synth.h"

namespace Assetc::Synth {

Pcm Struck(double hz, std::span<const Partial> partials, double attack, double seconds,
           double fade) {
    std::vector<Oscillator> osc(partials.size());
    Pcm pcm = Mono(seconds, [&, hz, attack](double t) {
        double sum = 0;
        for (std::size_t i = 0; i < partials.size(); ++i) {
            const Partial& p = partials[i];
            sum += p.level * Envelope::AttackDecay(t, attack, p.decay) * osc[i].Sine(hz * p.ratio);
        }
        return sum;
    });
    FadeOut(pcm, fade);
    return pcm;
}

Pcm Tap(std::uint32_t seed, std::span<const Mode> modes, double hit, double seconds) {
    Noise noise(seed);
    std::vector<Svf> ring(modes.size());
    for (std::size_t i = 0; i < modes.size(); ++i) {
        // 1000 Hz ringing for 0.01 s gives a q of about 31. Both must be above zero, as the
        // levelling below divides by the root of their product.
        ring[i].Set(modes[i].hz, std::numbers::pi * modes[i].hz * modes[i].decay);
    }
    return Mono(seconds, [&, hit](double t) {
        const double x = Envelope::Bump(t, hit, hit * 0.4, hit * 0.6) * noise.Next();
        double sum = 0;
        for (std::size_t i = 0; i < modes.size(); ++i) {
            ring[i].Process(x);
            // A sharp resonance rings louder for the same push; level it back.
            sum += modes[i].level * ring[i].Band() / std::sqrt(modes[i].hz * modes[i].decay);
        }
        return sum;
    });
}

// Draws one value per frame from the caller's noise, so successive ticks differ and reordering the
// calls changes them.
Pcm Tick(Noise& noise, double hz, double q, double decay) {
    Svf ring;
    ring.Set(hz, q);
    return Mono(0.03, [&, decay](double t) {
        ring.Process(noise.Next());
        return Envelope::AttackDecay(t, 0.0008, decay) * ring.Band();
    });
}

}  // namespace Assetc::Synth
