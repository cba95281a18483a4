// Writes the seed inputs of the fuzz targets that are made rather than written by hand:
//   fuzz_make_seeds CORPUS_DIR [DATA_DIR]
// Binary seeds (clips, a font, records, gzip members, archives built from entries) are made here
// with the project's own writers; with a built data folder, its small archives and what they
// hold (indexes, the manifest, particle settings, a layout) become seeds too. The same inputs
// give the same files, so the committed seeds can be checked by making them again.
#include <stb_image_write.h>
#include <zip.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/Gzip.h"
#include "platform/device/MemoryStream.h"
#include "support/OggTestEncoder.h"
#include "utils/ParseUtil.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Game::Utils::ParseUtil;
using nlohmann::json;

// Root of the written corpus. main sets it before the first Make function runs, because Save
// builds its paths from it.
fs::path corpus;

// Puts the seed in a folder named after its fuzz target, created on first use. Truncating replaces
// a seed of the same name from an earlier run, and binary mode keeps the bytes exactly as given.
void Save(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(corpus / target);
    std::ofstream out(corpus / target / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Puts a fuzz target's option byte before the payload, so Prefixed(1, {7, 8}) gives 1, 7, 8. What
// the byte selects depends on the target.
Bytes Prefixed(std::uint8_t first, const Bytes& rest) {
    Bytes b{first};
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// Copies the characters without a terminating zero. A literal passed here ends at its first zero
// byte, because the string_view is built from a C string.
Bytes Text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// --- clips: a fraction of a second of a chirp, small enough to mutate quickly.
std::vector<float> Chirp(int rate, int channels, double seconds) {
    std::vector<float> samples;
    // Frames, not samples: 8000 Hz for 0.1 s gives 800 frames, and a stereo clip holds twice as
    // many samples as frames.
    const int frames = static_cast<int>(rate * seconds);
    for (int i = 0; i < frames; ++i) {
        // The phase (300 + 900t)t makes the pitch at time t equal 300 + 1800t Hz, so a 0.1 s clip
        // climbs from 300 to 480 Hz.
        double t = static_cast<double>(i) / rate;
        // Samples are interleaved by channel. The c * 50 term sets the second channel 50 Hz
        // higher, so the two channels of a stereo clip differ.
        for (int c = 0; c < channels; ++c)
            samples.push_back(
                static_cast<float>(0.5 * std::sin(2 * M_PI * (300 + 900 * t + c * 50) * t)));
    }
    return samples;
}

void MakeClips() {
    // First byte 1: the fuzzer puts page checksums right, so mutations reach the decoder.
    Save("fuzz_ogg", "mono-8k.bin",
         Prefixed(1, OggTestEncoder::Encode(Chirp(8000, 1, 0.1), 1, 8000, 0.0f)));
    Save("fuzz_ogg", "stereo-44k.bin",
         Prefixed(1, OggTestEncoder::Encode(Chirp(44100, 2, 0.03), 2, 44100, 0.0f)));
    // Leading 0 instead of 1, so this input goes in without the checksum repair.
    Save("fuzz_ogg", "mono-48k-as-is.bin",
         Prefixed(0, OggTestEncoder::Encode(Chirp(48000, 1, 0.02), 1, 48000, 0.0f)));
    // OpusHead is the signature that opens an Opus stream, so this seed is an Ogg container around
    // a packet of another codec.
    Save("fuzz_ogg", "foreign-packet.bin",
         Prefixed(1, OggTestEncoder::EncodeForeignPacket(Text("OpusHead"))));
}

// --- a TrueType font of four glyphs: a box, a square, a triangle and an empty space.
struct BigEndian {
    // TrueType stores numbers with the high byte first. The helpers only append, so b.size() is
    // also the offset of the next field.
    Bytes b;
    void U8(int v) { b.push_back(static_cast<std::uint8_t>(v)); }
    // Only the low 16 bits are kept, which stores negatives in two's complement: -200 becomes FF
    // 38.
    void U16(int v) { U8(v >> 8), U8(v); }
    void U32(std::uint32_t v) { U16(static_cast<int>(v >> 16)), U16(static_cast<int>(v & 0xFFFF)); }
    // Pads to a multiple of four counted from the start of b, not from the last thing appended.
    void Pad4() {
        while (b.size() % 4)
            U8(0);
    }
};

// A simple glyph of one closed contour of on-curve points.
Bytes Glyph(const std::vector<std::pair<int, int>>& points) {
    BigEndian g;
    // A glyph without an outline takes no bytes at all; TinyFont then gives it two equal offsets
    // in loca.
    if (points.empty()) return {};
    // Start values lie outside the coordinates used here (0 to 700), so the first point replaces
    // all four.
    int x0 = 10000, y0 = 10000, x1 = -10000, y1 = -10000;
    for (auto [x, y] : points)
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    // One contour, then the bounding box as xMin, yMin, xMax, yMax.
    g.U16(1), g.U16(x0), g.U16(y0), g.U16(x1), g.U16(y1);
    g.U16(static_cast<int>(points.size()) - 1);  // end point of the contour
    g.U16(0);                                    // no instructions
    for (std::size_t i = 0; i < points.size(); ++i)
        g.U8(0x01);  // on curve, 16-bit deltas
    // Coordinates are stored as steps from the previous point, the first from the origin, with all
    // x before all y. The box's x values 50, 50, 450, 450 become 50, 0, 400, 0.
    int px = 0, py = 0;
    for (auto [x, y] : points)
        g.U16(x - px), px = x;
    for (auto [x, y] : points)
        g.U16(y - py), py = y;
    // Short loca offsets count in units of two bytes, so a glyph needs an even length. The
    // triangle takes 29 bytes and is padded to 30.
    if (g.b.size() % 2) g.U8(0);
    return g.b;
}

// Adds the table up as big-endian 32-bit words, wrapping on overflow. Bytes missing from the last
// word count as zero, which matches the padding TinyFont writes after a table: 00 01 00 00 80 sums
// to 80010000 hex.
std::uint32_t TableSum(const Bytes& t) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < t.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < t.size() ? t[i + k] : 0);
        sum += word;
    }
    return sum;
}

// Builds each table on its own first, since the directory at the front needs their sizes, sums and
// offsets. A glyph's position in the list is its glyph number, which hmtx and the character map
// below rely on: 0 is the box, 3 the empty space.
Bytes TinyFont() {
    const std::vector<Bytes> glyphs = {Glyph({{50, 0}, {50, 700}, {450, 700}, {450, 0}}),
                                       Glyph({{0, 0}, {0, 600}, {600, 600}, {600, 0}}),
                                       Glyph({{0, 0}, {300, 700}, {600, 0}}), Glyph({})};
    const int n = static_cast<int>(glyphs.size());
    BigEndian glyf, loca;
    for (const Bytes& g : glyphs) {
        // Offset of the glyph's start, halved. With glyph sizes 34, 34, 30 and 0 the table reads
        // 0, 17, 34, 49.
        loca.U16(static_cast<int>(glyf.b.size() / 2));
        glyf.b.insert(glyf.b.end(), g.begin(), g.end());
    }
    // One entry more than there are glyphs, because a glyph's length is the next offset minus its
    // own. This second 49 gives the space length zero.
    loca.U16(static_cast<int>(glyf.b.size() / 2));

    BigEndian head;
    // The last value is the magic number the format requires in head; the zero before it is the
    // whole-font checksum adjustment.
    head.U32(0x00010000), head.U32(0x00010000), head.U32(0), head.U32(0x5F0F3CF5);
    head.U16(0x000B), head.U16(1000);  // flags, units per em
    for (int i = 0; i < 4; ++i)
        head.U32(0);  // created, modified
    // Style-independent box around all glyphs: 0, 0 to 600, 700. It has to grow if a larger
    // outline is added.
    head.U16(0), head.U16(0), head.U16(600), head.U16(700);
    // The fourth value, 0, selects the short loca format and must agree with the halved offsets
    // written above.
    head.U16(0), head.U16(8), head.U16(2), head.U16(0), head.U16(0);  // short offsets

    BigEndian hhea;
    // Ascent, descent and line gap in font units, 1000 to the em.
    hhea.U32(0x00010000), hhea.U16(800), hhea.U16(-200 & 0xFFFF), hhea.U16(90);
    hhea.U16(700), hhea.U16(0), hhea.U16(0), hhea.U16(600), hhea.U16(1), hhea.U16(0), hhea.U16(0);
    for (int i = 0; i < 5; ++i)
        hhea.U16(0);
    // Number of full entries in hmtx. It equals the glyph count, so hmtx needs an advance and a
    // bearing for each glyph.
    hhea.U16(n);

    BigEndian hmtx;
    // Glyph 3, the space, is narrower than the three drawn ones.
    for (int i = 0; i < n; ++i)
        hmtx.U16(i == 3 ? 250 : 650), hmtx.U16(0);

    BigEndian maxp;
    maxp.U32(0x00010000), maxp.U16(n);
    // The first two limits are points and contours per glyph; 8 covers the four points and one
    // contour used at most.
    for (int i = 0; i < 13; ++i)
        maxp.U16(i < 2 ? 8 : 0);

    // Format 4: space, 'A', 'B', U+00E9 and U+2014 to single glyphs, then the closing segment.
    const std::vector<std::pair<int, int>> map = {{0x20, 3}, {0x41, 1},   {0x42, 2},
                                                  {0xE9, 1}, {0x2014, 2}, {0xFFFF, 0}};
    // One segment per character. The format wants segments in rising order with FFFF last, so a
    // new pair must be put in its sorted place.
    const int segments = static_cast<int>(map.size());
    BigEndian sub;
    // The length is 16 fixed bytes plus four arrays of two bytes per segment: 16 + 8 * 6 = 64. The
    // segment count is stored doubled, as 12.
    sub.U16(4), sub.U16(16 + 8 * segments), sub.U16(0), sub.U16(2 * segments);
    // The 8 and 2 are worked out for six segments (the largest power of two within 6 is 4, doubled
    // is 8) and stay right only for four to seven.
    sub.U16(8), sub.U16(2), sub.U16(2 * segments - 8);  // search range, selector, shift for 6
    for (auto [c, g] : map)
        sub.U16(c);
    sub.U16(0);
    // Start codes repeat the end codes, so a segment covers exactly one character.
    for (auto [c, g] : map)
        sub.U16(c);
    // The glyph is code plus delta, modulo 65536. For 'A', 1 - 0x41 is stored as FFC0, and 0x41 +
    // 0xFFC0 wraps to 1. FFFF with delta 1 wraps to glyph 0.
    for (auto [c, g] : map)
        sub.U16(c == 0xFFFF ? 1 : (g - c) & 0xFFFF);
    // Zero range offsets mean that the delta alone gives the glyph.
    for (int i = 0; i < segments; ++i)
        sub.U16(0);
    BigEndian cmap;
    // One subtable for Windows Unicode, starting at byte 12, right after the 4-byte header and its
    // 8-byte record.
    cmap.U16(0), cmap.U16(1), cmap.U16(3), cmap.U16(1), cmap.U32(12);
    cmap.b.insert(cmap.b.end(), sub.b.begin(), sub.b.end());

    // Sorted by tag, as the directory requires for binary search.
    const std::vector<std::pair<const char*, Bytes>> tables = {
        {"cmap", cmap.b}, {"glyf", glyf.b}, {"head", head.b}, {"hhea", hhea.b},
        {"hmtx", hmtx.b}, {"loca", loca.b}, {"maxp", maxp.b}};
    BigEndian font;
    const int count = static_cast<int>(tables.size());
    // Search fields for seven tables: 64 is 16 times 4, the largest power of two within 7, and 2
    // is its logarithm. They need changing if the count leaves four to seven.
    font.U32(0x00010000), font.U16(count), font.U16(64), font.U16(2), font.U16(count * 16 - 64);
    // The first table follows the 12-byte header and the 16-byte directory entries: 12 + 16 * 7 =
    // 124.
    std::uint32_t offset = 12 + 16 * static_cast<std::uint32_t>(count);
    for (const auto& [tag, data] : tables) {
        for (int i = 0; i < 4; ++i)
            font.U8(tag[i]);
        font.U32(TableSum(data)), font.U32(offset),
            font.U32(static_cast<std::uint32_t>(data.size()));
        // The directory records the true length, but the offset moves on by the padded one. The 98
        // bytes of glyf take 100, so head starts 100 after it. This must match the Pad4 in the
        // loop below.
        offset += static_cast<std::uint32_t>((data.size() + 3) / 4 * 4);
    }
    for (const auto& [tag, data] : tables) {
        font.b.insert(font.b.end(), data.begin(), data.end());
        font.Pad4();
    }
    return font.b;
}

void MakeFonts() {
    const Bytes font = TinyFont();
    Save("fuzz_font", "tiny-16px.bin", Prefixed(12, font));  // 4 + 12 pixels
    // The size byte is pixels less 4, so 60 asks for 64.
    Save("fuzz_font", "tiny-64px.bin", Prefixed(60, font));
}

// --- binary records: each field after the byte that picks its reader (see fuzz_parse_util).
void MakeRecords() {
    Engine::MemoryStream ms;
    // Writes the byte that picks the reader. The comma after each call makes sure it lands before
    // the value.
    auto field = [&](int reader) { ParseUtil::WriteByte(ms, static_cast<std::uint8_t>(reader)); };
    field(0), ParseUtil::WriteByte(ms, 200);
    field(1), ParseUtil::WriteBool(ms, true);
    field(2), ParseUtil::WriteUInt16(ms, 65535u);
    field(3), ParseUtil::WriteInt16(ms, -2);
    field(4), ParseUtil::WriteInt32(ms, -123456);
    // Needs more than 32 bits, so both halves of the long matter.
    field(5), ParseUtil::WriteLong(ms, 1LL << 40);
    field(6), ParseUtil::WriteFloat32(ms, 0.25f);
    // Ends in a three-byte UTF-8 character, so the byte length (11) differs from the character
    // count (9).
    field(7), ParseUtil::WriteString(ms, "balloon \xE2\x99\xAA");
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    const std::vector<std::int32_t> ints{7, -8, 9};
    // Negative zero equals zero when compared but has its sign bit set, so its bytes differ.
    const std::vector<float> floats{1.5f, -0.0f};
    const std::vector<std::string> strings{"hen", "", "egg"};
    field(8), ParseUtil::WriteArray(ms, std::span<const std::uint8_t>(bytes));
    field(9), ParseUtil::WriteArray(ms, std::span<const std::int32_t>(ints));
    field(10), ParseUtil::WriteArray(ms, std::span<const float>(floats));
    field(11), ParseUtil::WriteArray(ms, std::span<const std::string>(strings));
    field(12), ParseUtil::WriteList(ms, std::span<const std::int32_t>(ints));
    field(13), ParseUtil::WriteList(ms, std::span<const std::string>(strings));
    Bytes all = ms.ToArray();
    Save("fuzz_parse_util", "every-field.bin", all);
    // Dropping five bytes ends the input inside the last field, the list of strings.
    Save("fuzz_parse_util", "cut-short.bin", Bytes(all.begin(), all.end() - 5));
}

// --- gzip: plain members, two in a row, and one with every optional header field.
Bytes GzipWithHeader(const Bytes& data) {
    z_stream zs{};
    // Adding 16 to the window bits asks zlib for a gzip wrapper, without which deflateSetHeader is
    // refused.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    gz_header header{};
    // zlib keeps only pointers to these and reads them while deflate writes the header, so they
    // must outlive that call.
    static char name[] = "item.bytes";
    static char comment[] = "plinky";
    // One extra subfield: the two-byte id PL, the little-endian length 2, then the data 1, 2.
    static unsigned char extra[] = {'P', 'L', 2, 0, 1, 2};
    header.name = reinterpret_cast<Bytef*>(name);
    header.comment = reinterpret_cast<Bytef*>(comment);
    header.extra = extra;
    header.extra_len = sizeof extra;
    header.hcrc = 1;
    // A fixed time, so that repeated runs give the same bytes.
    header.time = 1700000000;
    // Has to come after deflateInit2 and before the first deflate call, which writes the header.
    deflateSetHeader(&zs, &header);
    // Sized for the worst case, so a single deflate call with Z_FINISH can write the whole member.
    Bytes out(deflateBound(&zs, data.size()) + 64);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

void MakeGzip() {
    const Bytes text = Text("plinky plonk plinky plonk, the hen lays an egg, plinky plonk");
    Save("fuzz_gzip", "text.gz", Engine::GzipCompress(text));
    // No content, yet still a full member with header and trailer.
    Save("fuzz_gzip", "empty.gz", Engine::GzipCompress({}));
    Bytes two = Engine::GzipCompress(Text("one"));
    Bytes second = Engine::GzipCompress(Text("two"));
    // Gzip allows members back to back; together they unpack to "onetwo".
    two.insert(two.end(), second.begin(), second.end());
    Save("fuzz_gzip", "two-members.gz", two);
    Save("fuzz_gzip", "header-fields.gz", GzipWithHeader(text));
}

// --- archives as lists of entries (see fuzz_archive): a name length, the name, a two-byte
// little-endian length and the data.
void AddEntry(Bytes& out, const std::string& name, const Bytes& data) {
    // The length fields limit an entry to a 255-byte name and 65535 bytes of data. A length of 300
    // is written as 2C 01.
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(static_cast<std::uint8_t>(data.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(data.size() >> 8));
    out.insert(out.end(), data.begin(), data.end());
}

Bytes TinyPng() {
    std::vector<std::uint8_t> rgba(4 * 4 * 4);
    // The cast wraps at 256 (i = 7 gives 259, stored as 3), so colour and alpha vary across the
    // page.
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 37);
    Bytes out;
    // stb takes a plain function pointer, so the lambda captures nothing and gets the output
    // vector through context.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<const std::uint8_t*>(data);
        static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes,
                                             bytes + size);
    };
    // The final 16 is the row stride: four pixels of four bytes.
    stbi_write_png_to_func(append, &out, 4, 4, 4, rgba.data(), 16);
    return out;
}

void MakeBuiltArchives() {
    // Both sprites fit the 4 by 4 page; "wide" starts at 1 and is 3 across, so it ends exactly on
    // the edge. The entry paths must match the names given to AddEntry below.
    const std::string index = R"({"format": 1, "assets": [
 {"name": "page0", "type": "atlas", "entry": "atlas/page0.png", "sprites": [
   {"name": "dot", "x": 0, "y": 0, "w": 2, "h": 2, "pivot": [0.5, 0.5]},
   {"name": "wide", "x": 1, "y": 1, "w": 3, "h": 3}]},
 {"name": "view", "type": "layout", "entry": "layout/view.json"},
 {"name": "item", "type": "text", "entry": "text/item.bytes"},
 {"name": "hen", "type": "data", "entry": "data/hen.json"},
 {"name": "manifest", "type": "manifest", "entry": "manifest.json"}]})";
    const std::string layout = R"({"name": "View", "components": [{"type": "SpriteRenderer",
 "sprite": "assets/sprite/fuzz:dot"}], "children": [{"name": "Img", "rect": {"sizeDelta": [10, 10]},
 "components": [{"type": "UIImage", "sprite": "assets/sprite/fuzz:wide"}]}]})";
    // Leading 1 marks a list of entries; MakeFromData puts 0 before a raw archive file.
    Bytes good{1};
    AddEntry(good, "index.json", Text(index));
    AddEntry(good, "atlas/page0.png", TinyPng());
    AddEntry(good, "layout/view.json", Text(layout));
    AddEntry(good, "text/item.bytes", Text("\x01\x02item"));
    AddEntry(good, "data/hen.json", Text(R"({"eggs": 3})"));
    AddEntry(good, "manifest.json",
             Text(R"({"archives": {"prefabs/ui/view": ["assets/sprite/fuzz"]}})"));
    Save("fuzz_archive", "built-every-type.bin", good);

    // A sprite past its page, a page that is no PNG, JSON that does not parse.
    Bytes bad{1};
    AddEntry(bad, "index.json", Text(R"({"format": 1, "assets": [
 {"name": "p", "type": "atlas", "entry": "p.png", "sprites": [{"name": "s", "x": 3, "y": 0, "w": 2, "h": 9}]},
 {"name": "q", "type": "atlas", "entry": "q.png", "sprites": [{"name": "t", "x": 0, "y": 0, "w": 1, "h": 1}]},
 {"name": "v", "type": "layout", "entry": "v.json"}]})"));
    AddEntry(bad, "p.png", TinyPng());
    // Opens with the first four bytes of the PNG signature and departs from it after that.
    AddEntry(bad, "q.png", Text("\x89PNG not really"));
    // Breaks off with the array and the object still open.
    AddEntry(bad, "v.json", Text(R"({"name": "V", "children": [)"));
    Save("fuzz_archive", "built-faults.bin", bad);
}

// --- the built data folder: small archives as they are, and what they hold.
Bytes ReadEntry(zip_t* za, const char* name) {
    zip_stat_t st;
    // A missing entry gives empty bytes, the same as an entry with no content.
    if (zip_stat(za, name, 0, &st) != 0) return {};
    zip_file_t* f = zip_fopen(za, name, 0);
    if (!f) return {};
    Bytes out(st.size);
    zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    return out;
}

// Walks a layout object and its children in depth. The set drops equal settings and keeps the rest
// sorted, so the result doesn't depend on the order in which files are visited.
void CollectParticles(const json& object, std::set<std::string>& out) {
    if (!object.is_object()) return;
    if (auto it = object.find("components"); it != object.end() && it->is_array())
        for (const json& c : *it)
            if (c.value("type", "") == "ParticleSystem") {
                // Works on a copy, since the seed holds the settings without the "type" key that
                // picked them.
                json settings = c;
                settings.erase("type");
                out.insert(settings.dump());
            }
    if (auto it = object.find("children"); it != object.end() && it->is_array())
        for (const json& child : *it)
            CollectParticles(child, out);
}

void MakeFromData(const fs::path& data) {
    std::set<std::string> particles;
    for (const auto& file : fs::recursive_directory_iterator(data)) {
        if (!file.is_regular_file() || file.path().extension() == ".ogg") continue;
        std::string rel = fs::relative(file.path(), data).string();
        std::string stem = rel;
        // Flattens the relative path into one file name: ui/view becomes ui-view.
        for (char& c : stem)
            if (c == '/') c = '-';
        int code = 0;
        zip_t* za = zip_open(file.path().c_str(), ZIP_RDONLY, &code);
        // Files that don't open as a zip archive are passed over.
        if (!za) continue;
        // Limits only the raw copy. Larger archives still give their index and documents below.
        if (file.file_size() <= 4096) {
            std::ifstream in(file.path(), std::ios::binary);
            Bytes raw((std::istreambuf_iterator<char>(in)), {});
            Save("fuzz_archive", "data-" + stem + ".bin", Prefixed(0, raw));
        }
        json index = json::parse(ReadEntry(za, "index.json"), nullptr, false);
        // Writing the parsed value back out drops whitespace and sorts the keys, so formatting
        // doesn't affect the seed.
        Save("fuzz_archive_index", "data-" + stem + ".json", Text(index.dump()));
        for (const json& asset : index.value("assets", json::array())) {
            std::string type = asset.value("type", ""), entry = asset.value("entry", "");
            if (type != "layout" && type != "manifest") continue;
            json doc = json::parse(ReadEntry(za, entry.c_str()), nullptr, false);
            if (type == "manifest")
                Save("fuzz_manifest", "data-" + stem + ".json", Text(doc.dump()));
            if (type == "layout") {
                // Done before the size check, so layouts too large to become seeds still
                // contribute their particles.
                CollectParticles(doc, particles);
                if (doc.dump().size() <= 8192)
                    Save("fuzz_layout", "data-" + stem + ".json", Text(doc.dump()));
            }
        }
        // Closes the archive without writing anything back.
        zip_discard(za);
    }
    int n = 0;
    // Numbers follow the sorted order of the set, so a new setting can shift the names of those
    // after it.
    for (const std::string& p : particles)
        Save("fuzz_particles", "data-" + std::to_string(++n) + ".json", Text(p));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: fuzz_make_seeds CORPUS_DIR [DATA_DIR]\n";
        return 2;
    }
    corpus = argv[1];
    MakeClips();
    MakeFonts();
    MakeRecords();
    MakeGzip();
    MakeBuiltArchives();
    // The seeds above need no data folder; these are added only when one is named.
    if (argc == 3) MakeFromData(argv[2]);
    return 0;
}
