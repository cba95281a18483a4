// The sounds of the tap every button makes and the splash chime.
#include "assetc/audio/recipes/RecipeBooks.h"

#include <array>
#include <cmath>
#include <iterator>

#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {
namespace {

using namespace Synth;

Pcm Touch() {
    return Finish(Plip(520, 1250, 0.03, 0.05, 0.22));
}

// A soft glockenspiel bar struck with a felt mallet. The partials above the fundamental are
// quieter and die sooner, so the note starts with a little shimmer and rings out pure; a second
// fundamental a few hertz off makes the slow beat of a real bar.
Pcm Chime(int midi) {
    struct Partial {
        double ratio, level, decay;
    };
    static constexpr Partial kPartials[] = {
        {1.0, 1.0, 0.24}, {1.0025, 0.18, 0.24}, {2.0, 0.16, 0.12}, {2.76, 0.09, 0.06}};
    constexpr std::size_t kCount = std::size(kPartials);
    const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    std::array<Oscillator, kCount> osc;
    return Finish(Mono(1.0, [&, hz](double t) {
        double sum = 0;
        for (std::size_t i = 0; i < kCount; ++i) {
            const Partial& p = kPartials[i];
            sum += p.level * Envelope::AttackDecay(t, 0.005, p.decay) * osc[i].Sine(hz * p.ratio);
        }
        return sum;
    }));
}

// The splash chime: four notes rising through a C major chord (G5 C6 E6 G6), one clip each so
// the screen can play them one after another.
template <int Midi>
Pcm BugPoint() {
    return Chime(Midi);
}

}  // namespace

std::vector<Recipe> Ui() {
    return {
        {"sound_touch", Touch},
        {"sound_bug_point_1", BugPoint<79>},
        {"sound_bug_point_2", BugPoint<84>},
        {"sound_bug_point_3", BugPoint<88>},
        {"sound_bug_point_4", BugPoint<91>},
    };
}

}  // namespace Assetc::RecipeBooks
