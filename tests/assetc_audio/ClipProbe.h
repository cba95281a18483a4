#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Reads a built clip the way the engine does (stb_vorbis) and measures it with libebur128
// directly, so the checks do not lean on the compiler's own measuring code.
struct ClipProbe {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved

    static bool Load(const std::filesystem::path& ogg, ClipProbe& out);

    std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
    double Seconds() const { return rate ? static_cast<double>(Frames()) / rate : 0; }
    struct Levels {
        double lufs = 0;       // integrated; -inf for a clip shorter than one gating block
        double blockLufs = 0;  // a short clip padded with silence to one 400 ms block
        double truePeak = 0;   // dBTP, loudest channel
    };
    // Mono is counted as dual mono, as the compiler promises.
    Levels MeasureLevels() const;

    // How the clip behaves when it wraps from its last frame to its first.
    struct Seam {
        double jump = 0;         // largest |first - last| over the channels
        double localStep = 0;    // largest neighbouring step within 2 ms either side of the seam
        double typicalStep = 0;  // 99th percentile of neighbouring steps over the whole clip
        double bend = 0;         // largest second difference on the wrap: a kink or a step
        double localBend = 0;    // largest second difference within 2 ms either side
        double typicalBend = 0;  // 99th percentile of second differences over the whole clip
        double rmsBefore = 0;    // RMS of the last 20 ms
        double rmsAfter = 0;     // RMS of the first 20 ms
        double seamRms = 0;      // RMS of the 50 ms that straddle the seam
        double lowRms = 0;       // 5th and 95th percentiles of the RMS of 50 ms windows
        double highRms = 0;      //   everywhere else

        // No click (the wrap is no bigger a step or kink than the signal makes around it), no
        // hole right after the wrap, and a level at the wrap like the level elsewhere.
        bool LooksSeamless() const;
    };
    Seam MeasureSeam() const;

    // Share of the energy above `hz`, from a short-time spectrum of the clip.
    double EnergyAbove(double hz) const;
    // The power-weighted mean frequency of the whole clip: how bright it sounds.
    double SpectralCentroid() const;
    // The fundamental (Hz) of a pitched clip from `at` seconds on, to a cent: the first lag at
    // which the clip nearly repeats itself (YIN), so strong overtones do not pass for the pitch,
    // then the strongest line of the spectrum within a semitone of it. 0 when nothing repeats.
    double FundamentalHz(double at) const;
    // Seconds until the first sample within 60 dB of the clip's peak.
    double OnsetSeconds() const;
    // Writes a spectrogram (time across, 0-24 kHz up, dB as colour) for a person to look at.
    bool WriteSpectrogram(const std::filesystem::path& png) const;
};
