#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"

namespace Engine {

// Turns an Ogg Vorbis file held in memory into a clip at the mixer's rate, resampling once here
// so playback never has to. Mono stays mono and stereo stays stereo; streams with more channels
// are refused, since everything we ship is made as one or the other and a guessed surround
// down-mix would only hide a mistake in the content.
class OggDecoder {
  public:
    // Rates outside this range are refused: nothing real lies outside, and it bounds the work
    // and memory a damaged header can ask of the resampler.
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 192000;
    // The most a clip may hold, as decoded and after resampling: ten minutes of 48 kHz stereo.
    // A stream that claims more is refused before decoding and one that holds more than it claims
    // is stopped when it reaches the limit, so no header can ask for more memory than this.
    static constexpr int kMaxMinutes = 10;
    static constexpr std::int64_t kMaxSamples =
        std::int64_t{kMaxMinutes} * 60 * AudioClip::kSampleRate * 2;

    // Null for anything that is not a complete Ogg Vorbis stream: other formats, a file cut
    // short anywhere (its pages are walked and their checksums checked before decoding, so the
    // decoder never sees a partial page), a page left out, damaged Vorbis headers, a chain of
    // streams, a stream with zero samples or more than kMaxSamples, or one with an unsupported
    // channel count or rate. On null `error` says which, in a few words ("not an Ogg stream",
    // "cut short at byte 4096", ...). Logs nothing: the caller knows what the file was for and
    // says so.
    static std::shared_ptr<const AudioClip> Decode(std::span<const std::uint8_t> bytes,
                                                   const std::string& name, std::string& error);
    // The same, for a caller that has no use for the reason.
    static std::shared_ptr<const AudioClip> Decode(std::span<const std::uint8_t> bytes,
                                                   const std::string& name);
};

}  // namespace Engine
