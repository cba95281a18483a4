/*
 * Turns one layout file into an archive, throwing a BuildError at the first fault, before anything
 * is added to the output. The checker walks the parsed tree and also rewrites it: scene references
 * are replaced by copies of the trees kept in the BuildOutput, so the text written out holds only
 * plain objects. On the same walk it gathers the sheets the components name, which become the
 * archive's dependencies after the font. The sprites, skeletons and scenes it looks up must
 * therefore be in the output already.
 */
#include "assetc/LayoutCompiler.h"

#include "assetc/ArchiveWriter.h"
#include "assetc/BuildError.h"
#include "assetc/ContentNames.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace Assetc {

namespace {

constexpr const char* kSpritePrefix = "assets/sprite/";

// Checks a layout tree and gathers what it needs; every fault names the file and the place.
class LayoutChecker {
  public:
    // Both arguments are kept as references, so they must outlive the checker.
    LayoutChecker(const fs::path& file, const BuildOutput& out) : file_(file), out_(out) {}

    // Being a set, it gives one dependency per sheet however often the sheet is named, in sorted
    // order whatever the order in the tree.
    std::set<std::string> sheets;

    // Checks `obj` and, by recursion, its children, changing them in place. `where` grows into a
    // path such as layout.children[0].children[2] for the error text.
    void Object(json& obj, const std::string& where) {
        if (!obj.is_object()) Fail(where, "must be an object");
        // Expansion comes before the field checks, so the scene's tree and the values laid over it
        // are checked like handwritten ones, and the sprites it uses are gathered too.
        if (obj.contains("scene")) Expand(obj, where);
        for (auto& [key, value] : obj.items())
            Field(key, value, where);
        if (!obj.contains("name")) Fail(where, "has no \"name\"");
        if (obj.contains("children")) {
            // Field has already turned away anything but an array here.
            json& children = obj["children"];
            for (std::size_t i = 0; i < children.size(); ++i)
                Object(children[i], where + ".children[" + std::to_string(i) + "]");
        }
    }

  private:
    const fs::path& file_;
    const BuildOutput& out_;

    [[noreturn]] void Fail(const std::string& where, const std::string& why) const {
        throw BuildError(file_, where + " " + why);
    }

    // A known key with a value of the wrong type falls through to the same error as an unknown
    // key.
    void Field(const std::string& key, const json& v, const std::string& where) {
        const std::string at = where + "." + key;
        if (key == "name" && v.is_string()) return;
        if (key == "active" && v.is_boolean()) return;
        // The integer test must come first: get<int>() on a string would throw the JSON library's
        // own error, which names no file. Layers run from 0 to 31.
        if (key == "layer" && v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32)
            return;
        if (key == "transform") return Vectors(v, at, {"position", "rotation", "scale"}, 3);
        if (key == "rect")
            return Vectors(v, at,
                           {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"}, 2);
        if (key == "components") return Components(v, at);
        if (key == "children" && v.is_array()) return;
        Fail(at, "is not allowed here or has the wrong type");
    }

    // Keys may be left out, but each one given must be in `keys` and hold exactly `size` numbers.
    void Vectors(const json& v, const std::string& at, const std::set<std::string>& keys,
                 std::size_t size) {
        if (!v.is_object()) Fail(at, "must be an object");
        for (const auto& [key, value] : v.items()) {
            if (!keys.count(key)) Fail(at + "." + key, "is not allowed here");
            // The loop below also runs for a value that is no array; the library then yields a
            // scalar as one element and null as none, and `ok` is already false.
            bool ok = value.is_array() && value.size() == size;
            for (const json& n : value)
                ok = ok && n.is_number();
            if (!ok) Fail(at + "." + key, "must be " + std::to_string(size) + " numbers");
        }
    }

    void Components(const json& list, const std::string& at) {
        if (!list.is_array()) Fail(at, "must be an array");
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string here = at + "[" + std::to_string(i) + "]";
            const json& c = list[i];
            // The order of these tests matters: reading a missing key of a const object is
            // undefined, so contains() has to guard c["type"].
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string() ||
                c["type"].get<std::string>().empty())
                Fail(here, "must be an object with a \"type\"");
            References(c, here, "");
        }
    }

    // Searches a component to any depth. `key` is the object key that led to `v`, or blank for
    // array elements; `at` stays at the component, so errors point there and not at the nested
    // value.
    void References(const json& v, const std::string& at, const std::string& key) {
        if (key == "skeleton") return Skeleton(v, at + ".skeleton");
        if (v.is_structured()) {
            for (const auto& [k, value] : v.items())
                References(value, at, v.is_object() ? k : "");
            return;
        }
        if (!v.is_string()) return;
        const std::string& s = v.get_ref<const std::string&>();
        if (!s.starts_with(kSpritePrefix)) return;
        // "assets/sprite/hero:arm" splits into the sheet "assets/sprite/hero" and the sprite
        // "arm". Without a colon substr keeps the whole string, and the npos test below fails it
        // before `colon + 1` is used.
        std::size_t colon = s.find(':');
        std::string sheet = s.substr(0, colon);
        auto found = out_.sprites.find(sheet);
        if (colon == std::string::npos || found == out_.sprites.end() ||
            !found->second.count(s.substr(colon + 1)))
            Fail(at, "names sprite \"" + s + "\", which no sprite sheet makes");
        sheets.insert(sheet);
    }

    // A skeleton lives in the sheet its figure's sprites are in.
    void Skeleton(const json& v, const std::string& at) {
        // A value that is no string is dumped only so that the message can show it; the is_string
        // test below still refuses it.
        const std::string s = v.is_string() ? v.get<std::string>() : v.dump();
        std::size_t colon = s.find(':');
        std::string sheet = s.substr(0, colon);
        auto found = out_.skeletons.find(sheet);
        if (!v.is_string() || !s.starts_with(kSpritePrefix) || colon == std::string::npos ||
            found == out_.skeletons.end() || !found->second.count(s.substr(colon + 1)))
            Fail(at, "names skeleton \"" + s +
                         "\", which no sprite sheet makes (write assets/sprite/<sheet>:<file>)");
        sheets.insert(sheet);
    }

    void Expand(json& obj, const std::string& where) {
        const json& ref = obj["scene"];
        auto scene = ref.is_string() ? out_.scenes.find(ref.get<std::string>()) : out_.scenes.end();
        if (scene == out_.scenes.end())
            Fail(where, "names scene " + ref.dump() + ", which no sprite sheet makes");
        // A copy, because several layouts may use the same scene and each lays its own keys over
        // it.
        json tree = scene->second;
        // The merge goes one level deep: {"transform": {"position": [1, 2, 0]}} replaces the whole
        // position and keeps the scene's rotation and scale.
        for (auto& [key, value] : obj.items()) {
            if (key == "scene") continue;
            if (key == "components" || key == "children")
                Fail(where + "." + key, "cannot change a scene");
            // Partial transforms and rects change only what they name.
            if (value.is_object() && tree.contains(key) && tree[key].is_object())
                tree[key].update(value);
            else
                tree[key] = value;
        }
        // Assigned only now, since `ref` and the loop's `value` refer into `obj`.
        obj = std::move(tree);
    }
};

// Turns the library's parse error into a BuildError, so that the message names the file.
json Parse(const fs::path& file) {
    try {
        return json::parse(FileIo::ReadText(file));
    } catch (const json::parse_error& e) {
        throw BuildError(file, std::string("invalid JSON: ") + e.what());
    }
}

}  // namespace

void LayoutCompiler::Compile(const fs::path& file, BuildOutput& out) {
    if (file.extension() != ".json") throw BuildError(file, "not a .json file");
    const std::string view = ContentNames::ArchivePart(file, file.stem().string());
    json layout = Parse(file);
    if (!layout.is_object()) throw BuildError(file, "a layout is one JSON object");
    bool usesFont = false;
    if (layout.contains("usesFont")) {
        if (!layout["usesFont"].is_boolean())
            throw BuildError(file, "\"usesFont\" must be true or false");
        usesFont = layout["usesFont"].get<bool>();
        // The checker knows no such key and would refuse it, so it has to go first; further down
        // the tree it is an error.
        layout.erase("usesFont");
    }
    LayoutChecker checker(file, out);
    checker.Object(layout, "layout");

    std::vector<std::string> deps;
    if (usesFont) {
        if (!out.HasArchive(kFontArchive))
            throw BuildError(file, "uses the font, but there is no font.json");
        deps.push_back(kFontArchive);
    }
    deps.insert(deps.end(), checker.sheets.begin(), checker.sheets.end());

    ArchiveWriter writer;
    // Dumped after the check, when the scenes have been expanded in place.
    std::string text = layout.dump(1);
    writer.Add({{"name", view}, {"type", "layout"}}, "layout/" + view + ".json",
               Bytes(text.begin(), text.end()));
    out.AddArchive("prefabs/ui/" + view, writer.Finish(), std::move(deps), file);
}

}  // namespace Assetc
