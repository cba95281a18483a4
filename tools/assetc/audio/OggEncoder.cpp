/*
 * Turns interleaved float samples into an in-memory Ogg Vorbis file with libvorbis, and reads such
 * a file back with stb_vorbis. Encoding keeps a fixed order: headers, then chunks of samples, each
 * followed by a drain, then the end mark, one more drain and a flush. These steps share one
 * Stream, which copies finished pages onto the end of the caller's byte vector.
 */
#include "assetc/audio/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace Assetc {
namespace {

constexpr float kQuality = 0.5f;  // Vorbis quality 5

// The mask clears the top bit so the result is never negative. An empty name keeps the starting
// hash, 2166136261, which the mask turns into 18652613.
int SerialFor(const std::string& name) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return static_cast<int>(hash & 0x7fffffff);
}

// The libogg and libvorbis structs of one encode, torn down together.
class Stream {
  public:
    // Each init call builds on the one before: the analysis state needs a configured info, and the
    // block needs the analysis state.
    Stream(int channels, const std::string& name) {
        vorbis_info_init(&info);
        vorbis_encode_init_vbr(&info, channels, Pcm::kSampleRate, kQuality);
        vorbis_comment_init(&comment);
        vorbis_comment_add_tag(&comment, "TITLE", name.c_str());
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&ogg, SerialFor(name));
    }
    // Runs in reverse order of setup, because the block refers to the analysis state and that
    // state refers to info.
    ~Stream() {
        ogg_stream_clear(&ogg);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // The libvorbis structs point at each other and own heap buffers, so a member-wise copy would
    // free the same memory twice.
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    void Headers(std::vector<std::uint8_t>& out) {
        ogg_packet id, comments, codebooks;
        vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
        ogg_stream_packetin(&ogg, &id);
        ogg_stream_packetin(&ogg, &comments);
        ogg_stream_packetin(&ogg, &codebooks);
        // Audio must start on a fresh page after the three headers.
        while (ogg_stream_flush(&ogg, &page))
            Append(out);
    }

    // libvorbis wants one array per channel, so the interleaved samples are split here. In stereo
    // with first = 4096, frame 1 of channel 1 comes from index (4096 + 1) * 2 + 1 = 8195.
    void Samples(const Pcm& pcm, std::size_t first, std::size_t frames) {
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(frames));
        const auto ch = static_cast<std::size_t>(pcm.channels);
        for (std::size_t f = 0; f < frames; ++f) {
            for (std::size_t c = 0; c < ch; ++c)
                buffer[c][f] = pcm.samples[(first + f) * ch + c];
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(frames));
    }

    // A count of zero marks the end of input, which lets the last blocks out; a Drain has to
    // follow to collect them.
    void End() { vorbis_analysis_wrote(&dsp, 0); }

    // Samples that do not yet fill a block stay inside libvorbis until more arrive, so a call may
    // add nothing to `out`.
    void Drain(std::vector<std::uint8_t>& out) {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here because the bitrate calls below hand the packets out.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&ogg, &packet);
                while (ogg_stream_pageout(&ogg, &page))
                    Append(out);
            }
        }
    }

    // Pageout holds a page back until it is full enough, while flush forces out whatever is left.
    void Flush(std::vector<std::uint8_t>& out) {
        while (ogg_stream_flush(&ogg, &page))
            Append(out);
    }

  private:
    // The page only points into memory owned by the Ogg stream, so its bytes are copied before the
    // next call on that stream.
    void Append(std::vector<std::uint8_t>& out) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }

    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state ogg;
    ogg_page page;
};

}  // namespace

std::vector<std::uint8_t> OggEncoder::Encode(const Pcm& pcm, const std::string& name) {
    std::vector<std::uint8_t> out;
    Stream stream(pcm.channels, name);
    stream.Headers(out);
    constexpr std::size_t kChunk = 4096;
    // A clip of 10000 frames goes in as 4096, 4096 and 1808. The loop never passes zero frames,
    // which libvorbis would take as the end of input.
    for (std::size_t first = 0; first < pcm.Frames(); first += kChunk) {
        stream.Samples(pcm, first, std::min(kChunk, pcm.Frames() - first));
        stream.Drain(out);
    }
    stream.End();
    stream.Drain(out);
    stream.Flush(out);
    return out;
}

bool OggEncoder::Decode(const std::vector<std::uint8_t>& ogg, Pcm& out) {
    int error = 0;
    stb_vorbis* v =
        stb_vorbis_open_memory(ogg.data(), static_cast<int>(ogg.size()), &error, nullptr);
    if (!v) return false;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    out = Pcm{info.channels, {}};
    std::vector<float> chunk(4096 * static_cast<std::size_t>(info.channels));
    for (;;) {
        // The call takes the buffer size in floats but returns frames per channel, hence the
        // multiplication when appending.
        const int frames = stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk.data(),
                                                                    static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(),
                           chunk.begin() + frames * info.channels);
    }
    stb_vorbis_close(v);
    // A clip at another sample rate gives false even though `out` has been filled.
    return info.sample_rate == Pcm::kSampleRate;
}

}  // namespace Assetc
