#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "assetc/audio/LoopCutter.h"
#include "assetc/audio/NoteListParser.h"
#include "assetc/audio/NoteRenderer.h"
#include "assetc_audio/ClipProbe.h"

namespace {

using Assetc::LoopCutter;
using Assetc::Pcm;

ClipProbe ProbeOf(const Pcm& pcm) {
    ClipProbe probe;
    probe.channels = pcm.channels;
    probe.rate = Pcm::kSampleRate;
    probe.samples = pcm.samples;
    return probe;
}

TEST(LoopCutter, FoldAddsEverythingPastTheLoopOntoTheStartWrappingAgain) {
    Pcm pcm{2, {1, 10, 2, 20, 3, 30, 4, 40, 5, 50, 6, 60, 7, 70}};  // 7 frames, loop of 3
    LoopCutter::Fold(pcm, 3);
    EXPECT_EQ(pcm.samples,
              (std::vector<float>{1 + 4 + 7, 10 + 40 + 70, 2 + 5, 20 + 50, 3 + 6, 30 + 60}));
}

TEST(LoopCutter, CrossfadeKeepsASweepThatJumpsBackFromClicking) {
    // A rising tone: its end does not lead back to its start.
    const std::size_t loop = 24000, fade = 4800;
    Pcm sweep{1, {}};
    double phase = 0;
    for (std::size_t i = 0; i < loop + fade; ++i) {
        phase += 2 * std::numbers::pi * (200.0 + 0.02 * static_cast<double>(i)) / Pcm::kSampleRate;
        sweep.samples.push_back(static_cast<float>(0.5 * std::sin(phase)));
    }
    Pcm cut = sweep;
    cut.samples.resize(loop);
    EXPECT_FALSE(ProbeOf(cut).MeasureSeam().LooksSeamless());
    LoopCutter::Crossfade(sweep, loop, fade);
    ASSERT_EQ(sweep.Frames(), loop);
    EXPECT_TRUE(ProbeOf(sweep).MeasureSeam().LooksSeamless());
}

// An organ chord held over the bar line of a one-bar loop: cut there it clicks and leaves a hole
// at the start; folded, the start carries on the chord.
TEST(LoopCutter, FoldedRenderLoopsWhereACutOneDoesNot) {
    const char* text =
        "name held\nkind loop\ntempo 120\nbars 1\n"
        "track organ\nprogram 19\nchannel 0\n"
        "0.25 4 C4,E4,G4 90\n";
    Assetc::NoteList list;
    std::string error;
    ASSERT_TRUE(Assetc::NoteListParser::Parse(text, "held.notes", "held", list, error)) << error;
    Pcm pcm;
    ASSERT_TRUE(
        Assetc::NoteRenderer::Render(list, "/usr/share/sounds/sf2/FluidR3_GM.sf2", pcm, error))
        << error;
    const std::size_t loop = Assetc::NoteRenderer::LoopFrames(list);
    EXPECT_EQ(loop, 96000u);
    ASSERT_GT(pcm.Frames(), loop + 48000);  // at least the extra bar was rendered

    Pcm cut = pcm;
    cut.samples.resize(loop * 2);
    EXPECT_FALSE(ProbeOf(cut).MeasureSeam().LooksSeamless());
    LoopCutter::Fold(pcm, loop);
    EXPECT_EQ(pcm.Frames(), loop);
    EXPECT_TRUE(ProbeOf(pcm).MeasureSeam().LooksSeamless());
}

}  // namespace
