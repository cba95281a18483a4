/*
 * Turns a folder of SVG files into one archive of atlas pages. A plain file gives one sprite, a
 * scene file gives its sprites and an object tree, and all sprites go into one list that is packed
 * and encoded page by page. Sprite names and scene trees are also recorded in the build output,
 * where LayoutCompiler looks them up later. The pages and trees are added as work files too.
 */
#include "assetc/SheetCompiler.h"

#include <map>

#include "assetc/ArchiveWriter.h"
#include "assetc/AtlasPacker.h"
#include "assetc/BuildError.h"
#include "assetc/ContentNames.h"
#include "assetc/PngCodec.h"
#include "assetc/SceneImporter.h"
#include "assetc/SvgRenderer.h"

namespace fs = std::filesystem;

namespace Assetc {

namespace {

// Keeps the whole page, clear margins included, unlike scene sprites, which are cut to their
// paint. The size test counts the padding on both sides.
SpriteImage PlainSprite(const SvgDocument& doc, const std::string& name) {
    if (doc.width() + 2 * AtlasPacker::kPadding > AtlasPacker::kMaxPage ||
        doc.height() + 2 * AtlasPacker::kPadding > AtlasPacker::kMaxPage)
        throw BuildError(doc.file(), "larger than an atlas page");
    SvgRenderer renderer(doc);
    SpriteImage sprite{name, renderer.Render("", {}, {0, 0, doc.width(), doc.height()}), 0.5, 0.5,
                       doc.file()};
    if (auto pivot = doc.nodes()[0].pivot) {
        sprite.pivotX = pivot->x / doc.width();
        // SVG measures y from the top, the sprite pivot from the bottom: a marker at y 30 on a
        // page 40 high gives 1 - 0.75 = 0.25.
        sprite.pivotY = 1.0 - pivot->y / doc.height();
    }
    return sprite;
}

nlohmann::json SpriteEntry(const SpriteImage& s, const PixelRect& r) {
    return {{"name", s.name}, {"x", r.x}, {"y", r.y},
            {"w", r.w},       {"h", r.h}, {"pivot", {s.pivotX, s.pivotY}}};
}

// All files of a sheet share one set of names, so a scene group "door" clashes with a plain
// door.svg.
void CheckUnique(const std::vector<SpriteImage>& sprites) {
    std::map<std::string, fs::path> seen;
    for (const SpriteImage& s : sprites) {
        auto [it, added] = seen.emplace(s.name, s.source);
        if (!added)
            throw BuildError(s.source, "sprite \"" + s.name + "\" is made by " +
                                           it->second.string() + " as well");
    }
}

}  // namespace

void SheetCompiler::Compile(const fs::path& sheetDir, const SvgKit& kit, BuildOutput& out) {
    const std::string sheet = ContentNames::ArchivePart(sheetDir, sheetDir.filename().string());
    const std::string archive = "assets/sprite/" + sheet;
    std::vector<SpriteImage> sprites;
    for (const fs::path& file : FileIo::ListFiles(sheetDir)) {
        if (file.extension() != ".svg") throw BuildError(file, "not an .svg file");
        std::string stem = ContentNames::AssetName(file, file.stem().string());
        SvgDocument doc = SvgDocument::Load(file, &kit);
        if (!doc.IsScene()) {
            sprites.push_back(PlainSprite(doc, stem));
            continue;
        }
        // Import appends to the list shared by all files, and the archive name lets it write
        // complete sprite references.
        nlohmann::json tree = SceneImporter(doc, stem, archive).Import(sprites);
        std::string dump = tree.dump(1);
        out.AddWorkFile("scenes/" + sheet + "/" + stem + ".json", Bytes(dump.begin(), dump.end()));
        // This key is what a layout gives as its "scene". The move comes after the dump, which
        // still needs the tree.
        out.scenes[sheet + "/" + stem] = std::move(tree);
    }
    // Can fail even with files present, when every one is a scene without paint.
    if (sprites.empty()) throw BuildError(sheetDir, "sprite sheet without sprites");
    // Needed before packing: the set of names filled below would merge duplicates silently.
    CheckUnique(sprites);

    ArchiveWriter writer;
    std::vector<AtlasPage> pages = AtlasPacker::Pack(sprites);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        nlohmann::json list = nlohmann::json::array();
        // Placements refer to sprites by index, so the list must keep its order after packing.
        for (const AtlasPlacement& at : pages[p].placements) {
            list.push_back(SpriteEntry(sprites[at.sprite], at.rect));
            out.sprites[archive].insert(sprites[at.sprite].name);
        }
        std::string page = "page" + std::to_string(p);
        Bytes png = PngCodec::Encode(pages[p].image);
        // The work file is added first, because png is moved into the archive next.
        out.AddWorkFile("sprites/" + sheet + "/" + page + ".png", png);
        writer.Add({{"name", page}, {"type", "atlas"}, {"sprites", std::move(list)}},
                   "atlas/" + page + ".png", std::move(png), false);
    }
    out.AddArchive(archive, writer.Finish(), {}, sheetDir);
}

}  // namespace Assetc
