/*
 * Draws a rig in one pose per requested time and lays the cells in a row on one picture. Render
 * loads the SVG, takes bone names from its nodes and pivots from a scene import, then samples,
 * poses and renders each time in turn. Bones, pivots and document nodes share one order, with the
 * root at index 0. The name, the number of times and the picture size are checked before the
 * picture is allocated, and Run only encodes and writes the result.
 */
#include "assetc/PoseCommand.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "assetc/AnimParser.h"
#include "assetc/AnimSampler.h"
#include "assetc/BuildError.h"
#include "assetc/PngCodec.h"
#include "assetc/Rig.h"
#include "assetc/SceneImporter.h"
#include "assetc/SvgPoser.h"
#include "assetc/SvgRenderer.h"

namespace fs = std::filesystem;

namespace Assetc {

namespace {

constexpr int kMaxPicture = 32768;  // px along either side of the whole picture

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb kBackground = {0xf2, 0xef, 0xe8};
constexpr Rgb kFrame = {0x9a, 0x9a, 0x9a};
constexpr Rgb kDot = {0xe0, 0x21, 0x8a};
constexpr Rgb kDotRing = {0xff, 0xff, 0xff};

// Pixels outside the image are dropped, so a dot whose centre lies near or beyond the edge needs
// no clipping of its own.
void Put(Image& image, int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    std::uint8_t* p = image.Pixel(x, y);
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
}

// The straight-alpha cell laid over the background at x0.
void Compose(Image& sheet, const Image& cell, int x0) {
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const std::uint8_t* s = cell.Pixel(x, y);
            std::uint8_t* d = sheet.Pixel(x0 + x, y);
            const int a = s[3];
            const Rgb bg = kBackground;
            const int base[3] = {bg.r, bg.g, bg.b};
            // Adding 127 rounds to the nearest value: white at alpha 128 over the background's red
            // of 242 gives (255 * 128 + 242 * 127 + 127) / 255 = 249.
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>((s[c] * a + base[c] * (255 - a) + 127) / 255);
            d[3] = 255;
        }
}

// The line runs one pixel outside the w by h area, so it hides nothing of the page.
void Frame(Image& sheet, int x0, int y0, int w, int h) {
    for (int x = x0 - 1; x <= x0 + w; ++x) {
        Put(sheet, x, y0 - 1, kFrame);
        Put(sheet, x, y0 + h, kFrame);
    }
    for (int y = y0 - 1; y <= y0 + h; ++y) {
        Put(sheet, x0 - 1, y, kFrame);
        Put(sheet, x0 + w, y, kFrame);
    }
}

// Distances are taken from pixel centres, so a fractional centre still gives a round dot. The
// loops reach 6 px out, enough for the ring's radius of 5.
void Dot(Image& sheet, double cx, double cy) {
    for (int y = int(std::floor(cy)) - 6; y <= int(std::ceil(cy)) + 6; ++y)
        for (int x = int(std::floor(cx)) - 6; x <= int(std::ceil(cx)) + 6; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= 3.5)
                Put(sheet, x, y, kDot);
            else if (d <= 5.0)
                Put(sheet, x, y, kDotRing);
        }
}

// Never returns an empty list, which Render needs because it divides by the count. Given times are
// ignored without an animation; with none given, a duration of 2 yields 0, 0.5, 1, 1.5 and 2.
std::vector<double> Times(const PoseOptions& options, const Animation* anim) {
    if (!anim) return {0};
    if (!options.times.empty()) return options.times;
    if (anim->duration <= 0) return {0};
    std::vector<double> times;
    for (int i = 0; i < 5; ++i)
        times.push_back(anim->duration * i / 4);
    return times;
}

}  // namespace

bool PoseCommand::IsSkeletonName(const std::string& skeleton) {
    // The whole name must match: just one slash, and no part may start with a dot, so ".." cannot
    // be either part.
    static const std::regex form("[A-Za-z0-9_-]+/[A-Za-z0-9_][A-Za-z0-9_.-]*");
    return std::regex_match(skeleton, form);
}

Image PoseCommand::Render(const PoseOptions& options) {
    if (!IsSkeletonName(options.skeleton))
        throw BuildError(options.skeleton, "a skeleton is named <sheet>/<file>");
    const fs::path base = options.content / "sprites" / options.skeleton;
    fs::path svg = base, animFile = base;
    // Appended rather than set with replace_extension, which would cut a name with a dot: "arm.v2"
    // has to become "arm.v2.svg", not "arm.svg".
    svg += ".svg";
    animFile += ".anim";
    if (!fs::is_regular_file(svg)) throw BuildError(svg, "not found");

    const SvgKit kit = SvgKit::Load(options.content / "kit");
    const SvgDocument doc = SvgDocument::Load(svg, &kit);
    const std::string rootName = svg.stem().string();
    const std::vector<std::string> bones = Rig::BoneNames(doc, rootName);
    // Import runs here only to fill parts(); its sprites and tree are not used.
    SceneImporter importer(doc, rootName, "");
    std::vector<SpriteImage> sprites;
    importer.Import(sprites);

    // A rig not keyed yet still shows its setup pose.
    AnimSet set;
    if (fs::exists(animFile)) set = AnimParser::Load(animFile, bones);
    const Animation* anim = nullptr;
    if (!options.anim.empty() && options.anim != "setup") {
        if (!fs::exists(animFile))
            throw BuildError(
                animFile, "not found, so there is no animation \"" + options.anim + "\" to pose");
        anim = set.Find(options.anim);
        if (!anim) {
            std::string names;
            for (const Animation& a : set.animations)
                names += (names.empty() ? "" : ", ") + a.name;
            throw BuildError(animFile, "has no animation \"" + options.anim + "\" (it has " +
                                           (names.empty() ? "none" : names) + ")");
        }
    }
    const std::vector<double> times = Times(options, anim);
    // This also bounds the count before it is cast to int below.
    if (times.size() > static_cast<std::size_t>(kMaxCells))
        throw BuildError(svg, "drawn at most " + std::to_string(kMaxCells) + " times at once");

    // A tenth of the longer side, at least 16 px: a 400 x 300 page gets a margin of 40 and a cell
    // of 480 x 380.
    const int margin = std::max(16, int(std::lround(0.1 * std::max(doc.width(), doc.height()))));
    const int cellW = doc.width() + 2 * margin, cellH = doc.height() + 2 * margin;
    // Dividing the limit avoids a product that could overflow int. Five times allow cells up to
    // 32768 / 5 = 6553 px wide.
    if (cellH > kMaxPicture || cellW > kMaxPicture / static_cast<int>(times.size()))
        throw BuildError(
            svg, "too large to draw " + std::to_string(times.size()) + " times side by side");

    std::vector<SvgPoint> pivots;
    for (const ScenePart& part : importer.parts())
        pivots.push_back(part.pivot);
    const SvgPoser poser(doc, pivots);
    Image sheet(cellW * static_cast<int>(times.size()), cellH);
    for (std::size_t i = 0; i < times.size(); ++i) {
        // The same margin goes to the poser, the frame and the dot; they must agree or the marks
        // drift off the page.
        const SvgDocument posed =
            poser.Pose(AnimSampler::Sample(set, anim, bones, times[i]), margin);
        const Image cell = SvgRenderer(posed).Render("", {}, {0, 0, cellW, cellH});
        const int x0 = cellW * static_cast<int>(i);
        Compose(sheet, cell, x0);
        Frame(sheet, x0 + margin, margin, doc.width(), doc.height());
        // Drawn last so that it lies over the figure.
        Dot(sheet, x0 + margin + pivots[0].x, margin + pivots[0].y);
    }
    return sheet;
}

void PoseCommand::Run(const PoseOptions& options) {
    FileIo::Write(options.out, PngCodec::Encode(Render(options)));
}

}  // namespace Assetc
