/*
 * Compiles a folder of SVG files into one archive of atlas pages and skeletons. A plain drawing
 * becomes one sprite, while a file that is a scene or has an .anim beside it goes through
 * SceneImporter, which may add many. Packing waits until the sprites of all files are gathered,
 * and the skeletons are added after the pages. The scenes, sprites and skeletons recorded in the
 * BuildOutput on the way are what LayoutCompiler looks names up in.
 */
#include "assetc/SheetCompiler.h"

#include <map>
#include <stdexcept>

#include "assetc/AnimParser.h"
#include "assetc/ArchiveWriter.h"
#include "assetc/AtlasPacker.h"
#include "assetc/BuildError.h"
#include "assetc/ContentNames.h"
#include "assetc/PngCodec.h"
#include "assetc/Rig.h"
#include "assetc/SceneImporter.h"
#include "assetc/SkeletonCompiler.h"
#include "assetc/SvgRenderer.h"

namespace fs = std::filesystem;

namespace Assetc {

namespace {

// Renders the whole page without cropping, so clear room around the drawing stays part of the
// sprite. The size is checked first, padding on both sides included.
SpriteImage PlainSprite(const SvgDocument& doc, const std::string& name) {
    if (doc.width() + 2 * AtlasPacker::kPadding > AtlasPacker::kMaxPage ||
        doc.height() + 2 * AtlasPacker::kPadding > AtlasPacker::kMaxPage)
        throw BuildError(doc.file(), "larger than an atlas page");
    SvgRenderer renderer(doc);
    SpriteImage sprite{name, renderer.Render("", {}, {0, 0, doc.width(), doc.height()}), 0.5, 0.5,
                       doc.file()};
    // The marker is in page pixels with y down, the pivot a fraction with y up: y = 150 on a page
    // 200 high becomes 0.25.
    if (auto pivot = doc.nodes()[0].pivot) {
        sprite.pivotX = pivot->x / doc.width();
        sprite.pivotY = 1.0 - pivot->y / doc.height();
    }
    return sprite;
}

nlohmann::json SpriteEntry(const SpriteImage& s, const PixelRect& r) {
    return {{"name", s.name}, {"x", r.x}, {"y", r.y},
            {"w", r.w},       {"h", r.h}, {"pivot", {s.pivotX, s.pivotY}}};
}

fs::path Beside(const fs::path& file, const char* extension) {
    fs::path other = file;
    return other.replace_extension(extension);
}

// A compiled skeleton held back until the atlas pages are in the archive.
struct Skeleton {
    std::string name;
    nlohmann::json data;
    // The .anim file, named when the archive refuses the skeleton.
    fs::path source;
};

// Sprite names are shared by the whole sheet, so a group "arm" in two of its scenes is an error.
// emplace keeps the first entry, which lets the message name both files.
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
    std::vector<Skeleton> skeletons;
    for (const fs::path& file : FileIo::ListFiles(sheetDir)) {
        if (file.extension() == ".anim") {
            // An .anim is read only when its SVG comes up in this loop, so one without an SVG
            // would otherwise be passed over silently.
            if (!fs::is_regular_file(Beside(file, ".svg")))
                throw BuildError(file, "has no .svg of the same name beside it");
            continue;  // compiled with its SVG
        }
        if (file.extension() != ".svg") throw BuildError(file, "not an .svg or .anim file");
        std::string stem = ContentNames::AssetName(file, file.stem().string());
        SvgDocument doc = SvgDocument::Load(file, &kit);
        const fs::path anim = Beside(file, ".anim");
        const bool rigged = fs::is_regular_file(anim);
        // A rigged file goes through the importer even when it is no scene, since the skeleton
        // needs its parts.
        if (!doc.IsScene() && !rigged) {
            sprites.push_back(PlainSprite(doc, stem));
            continue;
        }
        SceneImporter importer(doc, stem, archive);
        nlohmann::json tree = importer.Import(sprites);
        // Dumped before the tree is moved into `out.scenes` below.
        std::string dump = tree.dump(1);
        out.AddWorkFile("scenes/" + sheet + "/" + stem + ".json", Bytes(dump.begin(), dump.end()));
        out.scenes[sheet + "/" + stem] = std::move(tree);
        if (!rigged) continue;
        // The importer's parts must be read after Import, and they run in the same node order as
        // these bones.
        const std::vector<std::string> bones = Rig::BoneNames(doc, stem);
        skeletons.push_back({stem,
                             SkeletonCompiler::Compile(doc, importer.parts(), bones,
                                                       AnimParser::Load(anim, bones), archive),
                             anim});
    }
    // Reached by an empty folder, and also by one whose scenes have no paint.
    if (sprites.empty()) throw BuildError(sheetDir, "sprite sheet without sprites");
    // Must come before the names go into the set in `out.sprites`, where duplicates would merge
    // unseen.
    CheckUnique(sprites);

    ArchiveWriter writer;
    std::vector<AtlasPage> pages = AtlasPacker::Pack(sprites);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        nlohmann::json list = nlohmann::json::array();
        for (const AtlasPlacement& at : pages[p].placements) {
            // Placements refer to sprites by index, so the list must not be reordered after
            // packing.
            list.push_back(SpriteEntry(sprites[at.sprite], at.rect));
            out.sprites[archive].insert(sprites[at.sprite].name);
        }
        std::string page = "page" + std::to_string(p);
        Bytes png = PngCodec::Encode(pages[p].image);
        // Written before the archive entry, which takes the bytes by move.
        out.AddWorkFile("sprites/" + sheet + "/" + page + ".png", png);
        writer.Add({{"name", page}, {"type", "atlas"}, {"sprites", std::move(list)}},
                   "atlas/" + page + ".png", std::move(png), false);
    }
    for (const Skeleton& s : skeletons) {
        std::string text = s.data.dump(1);
        Bytes bytes(text.begin(), text.end());
        out.AddWorkFile("skeletons/" + sheet + "/" + s.name + ".json", bytes);
        try {
            writer.Add({{"name", s.name}, {"type", "skeleton"}}, "skeleton/" + s.name + ".json",
                       std::move(bytes));
        } catch (const std::invalid_argument& e) {
            // The writer's exception names no source file, so it is rethrown as a BuildError that
            // does.
            throw BuildError(s.source,
                             std::string("its skeleton cannot join the sheet: ") + e.what());
        }
        out.skeletons[archive].insert(s.name);
    }
    // Added last, so a sheet that fails leaves no archive behind. It depends on no other archive.
    out.AddArchive(archive, writer.Finish(), {}, sheetDir);
}

}  // namespace Assetc
