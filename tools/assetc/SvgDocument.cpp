/*
 * Reads an SVG's size, named groups and pivot markers in one pass over its start and end tags.
 * Load adds kit parts if needed and FromBytes runs the parser, which fills the document directly
 * and throws BuildError when the structure is unacceptable. A stack of frames carries the
 * transform, owning group and hidden state from each element to its children. The root has to be
 * read first, since it sets the origin and creates node 0, which everything else refers to.
 */
#include "assetc/SvgDocument.h"

#include <glib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "assetc/BuildError.h"
#include "assetc/SvgTransform.h"

namespace Assetc {

namespace {

// What an open element hands down to its children. Each child starts from a copy of its parent's
// frame, so changes never leak to siblings.
struct Frame {
    // From this element's content to the root's user coordinates, before the viewBox origin is
    // subtracted.
    SvgTransform transform;
    // Index of the nearest named group, or 0 for the document itself.
    int node = 0;
    bool hidden = false;  // inside <defs> and the like: not drawn where it is written
};

// Drops a namespace prefix, so "svg:g" counts as "g".
std::string LocalName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Compares whole words: "big pivot" has the class "pivot", "pivot-old" does not.
bool HasClass(const std::string& classes, const std::string& token) {
    std::istringstream in(classes);
    std::string t;
    while (in >> t)
        if (t == token) return true;
    return false;
}

// The whole id must match, so "LeftHand" passes while "layer1" and "Left-Hand" do not.
bool IsNamedGroupId(const std::string& id) {
    static const std::regex named("[A-Z][A-Za-z0-9_]*");
    return std::regex_match(id, named);
}

// Elements that put paint on the page where they stand.
bool IsGraphic(const std::string& element) {
    static const std::set<std::string> graphic = {
        "path", "rect", "circle", "ellipse", "line", "polyline", "polygon", "text", "use", "image"};
    return graphic.count(element) != 0;
}

bool IsNotDrawn(const std::string& element) {
    return element == "defs" || element == "clipPath" || element == "mask" ||
           element == "pattern" || element == "symbol" || element == "marker";
}

// A length in px (a bare number or one ending in "px"); none for other units.
std::optional<double> PixelLength(const std::string& text) {
    // "64" and "64px" give 64; "50%", "64 px" and an empty text give nothing.
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return std::nullopt;
    std::string unit(end);
    if (!unit.empty() && unit != "px") return std::nullopt;
    return v;
}

}  // namespace

// Walks the XML with GLib's small parser; librsvg draws it, we only need the structure.
class SvgStructureParser {
  public:
    explicit SvgStructureParser(SvgDocument& doc) : doc_(doc) {}

    void Parse() {
        GMarkupParser parser = {&Start, &End, nullptr, nullptr, nullptr};
        GMarkupParseContext* context = g_markup_parse_context_new(&parser, {}, this, nullptr);
        GError* error = nullptr;
        const auto* text = reinterpret_cast<const gchar*>(doc_.bytes_.data());
        // The second call reports elements still open at the end of the text, which the first
        // cannot know about.
        bool ok = g_markup_parse_context_parse(context, text, doc_.bytes_.size(), &error) &&
                  g_markup_parse_context_end_parse(context, &error);
        // The message is copied before the error is freed, and the context is freed before any
        // throw, so neither leaks.
        std::string message = error ? error->message : "";
        if (error) g_error_free(error);
        g_markup_parse_context_free(context);
        if (!ok)
            throw BuildError(doc_.file_, "malformed SVG: " + (reason_.empty() ? message : reason_));
        if (!sawRoot_) throw BuildError(doc_.file_, "not an SVG document");
    }

  private:
    SvgDocument& doc_;
    std::vector<Frame> stack_;
    // Covers the whole document, so a name must be unique even between groups with different
    // parents.
    std::map<std::string, int> namedIds_;
    SvgPoint origin_;
    // Counts hidden and unnamed elements too. SvgPoser numbers its tree the same way and matches
    // nodes by these numbers, so both counts must stay in step.
    int elements_ = 0;
    bool sawRoot_ = false;
    std::string reason_;

    using Attributes = std::map<std::string, std::string>;

    // Setting the error makes GLib stop, so no end tag is handled for an element that Open refused
    // before pushing its frame.
    static void Start(GMarkupParseContext*, const gchar* name, const gchar** keys,
                      const gchar** values, gpointer self, GError** error) {
        Attributes attrs;
        for (int i = 0; keys[i]; ++i)
            attrs[keys[i]] = values[i];
        auto* parser = static_cast<SvgStructureParser*>(self);
        parser->reason_ = parser->Open(LocalName(name), attrs);
        if (!parser->reason_.empty())
            g_set_error_literal(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT,
                                parser->reason_.c_str());
    }

    static void End(GMarkupParseContext*, const gchar*, gpointer self, GError**) {
        static_cast<SvgStructureParser*>(self)->stack_.pop_back();
    }

    static std::string Get(const Attributes& attrs, const std::string& key) {
        auto it = attrs.find(key);
        return it == attrs.end() ? std::string() : it->second;
    }

    // Returns why the element is unacceptable, or nothing.
    std::string Open(const std::string& element, const Attributes& attrs) {
        Frame frame = stack_.empty() ? Frame{} : stack_.back();
        // Taken before anything else, so the root is 0 and elements inside <defs> use up numbers
        // as well.
        const int place = elements_++;
        if (stack_.empty()) {
            if (element != "svg") return "the root element is <" + element + ">, not <svg>";
            std::string why = ReadRoot(attrs);
            if (!why.empty()) return why;
        }
        // Kept without the group's own transform, because a wrapper put around the group acts
        // outside that transform.
        const SvgTransform around = frame.transform;
        std::string transform = Get(attrs, "transform");
        if (!transform.empty()) {
            auto t = SvgTransform::Parse(transform);
            if (!t) return "cannot read transform \"" + transform + "\"";
            // The element's own transform applies first: with scale(2) inside translate(10, 0), x
            // = 3 becomes 6, then 16.
            frame.transform = frame.transform * *t;
        }
        // Node 0 exists only after ReadRoot. Unlike a group's, its outer includes its own
        // transform, since a wrapper for the document goes inside the root.
        if (stack_.empty()) doc_.nodes_[0].outer = ToPixels() * frame.transform;
        frame.hidden = frame.hidden || IsNotDrawn(element);
        std::string id = Get(attrs, "id");
        std::string why;
        const bool pivot =
            element == "circle" && (id == "pivot" || HasClass(Get(attrs, "class"), "pivot"));
        // AddNode moves the frame to the new node, so everything inside the group, its pivot
        // marker included, belongs to it.
        if (!frame.hidden && element == "g" && IsNamedGroupId(id))
            why = AddNode(id, frame, place, around);
        if (!frame.hidden && pivot) why = AddPivot(attrs, frame);
        if (!frame.hidden && !pivot && IsGraphic(element)) {
            SvgNode& owner = doc_.nodes_[frame.node];
            // Only the first painted element sets this; later ones leave the stacking place alone.
            if (owner.firstPaint < 0) owner.firstPaint = place;
        }
        stack_.push_back(frame);
        return why;
    }

    SvgTransform ToPixels() const { return SvgTransform{1, 0, 0, 1, -origin_.x, -origin_.y}; }

    std::string ReadRoot(const Attributes& attrs) {
        sawRoot_ = true;
        auto w = PixelLength(Get(attrs, "width")), h = PixelLength(Get(attrs, "height"));
        if (!w || !h || *w <= 0 || *h <= 0)
            return "width and height must be given in px (one user unit is one pixel)";
        std::string box = Get(attrs, "viewBox");
        if (!box.empty()) {
            double x, y, bw, bh;
            std::istringstream in(std::regex_replace(box, std::regex(","), " "));
            if (!(in >> x >> y >> bw >> bh)) return "cannot read viewBox \"" + box + "\"";
            // Equal sizes keep the scale at 1; only the viewBox's corner may differ from zero.
            if (std::abs(bw - *w) > 1e-6 || std::abs(bh - *h) > 1e-6)
                return "viewBox size differs from width and height (one user unit is one pixel)";
            origin_ = {x, y};
            doc_.origin_ = origin_;
        }
        // A fraction of a pixel rounds up, 64.2 to 65, while the small allowance keeps rounding
        // noise just above 64 at 64.
        doc_.width_ = static_cast<int>(std::ceil(*w - 1e-9));
        doc_.height_ = static_cast<int>(std::ceil(*h - 1e-9));
        // A page without a whole pixel has nothing to pack or draw.
        if (doc_.width_ < 1 || doc_.height_ < 1) return "width and height are under a pixel";
        doc_.nodes_.push_back(SvgNode{});
        return {};
    }

    std::string AddNode(const std::string& id, Frame& frame, int place,
                        const SvgTransform& around) {
        if (namedIds_.count(id)) return "two groups are named \"" + id + "\"";
        int index = static_cast<int>(doc_.nodes_.size());
        namedIds_[id] = index;
        // The frame still names the parent here and changes only below. Groups are added as their
        // tags open, so a parent's index is always lower than its children's.
        doc_.nodes_.push_back(
            SvgNode{id, frame.node, {}, std::nullopt, place, -1, ToPixels() * around});
        doc_.nodes_[frame.node].children.push_back(index);
        frame.node = index;
        return {};
    }

    std::string AddPivot(const Attributes& attrs, const Frame& frame) {
        SvgNode& node = doc_.nodes_[frame.node];
        std::string owner = node.id.empty() ? "the document" : "group \"" + node.id + "\"";
        if (node.pivot) return owner + " has more than one pivot marker";
        // A missing cx or cy reads as 0, the SVG default.
        double x = std::strtod(Get(attrs, "cx").c_str(), nullptr);
        double y = std::strtod(Get(attrs, "cy").c_str(), nullptr);
        // Applies every transform around the marker and its own: cx = 5 inside translate(100, 0)
        // gives 105 before the origin is subtracted.
        frame.transform.Apply(x, y);
        node.pivot = SvgPoint{x - origin_.x, y - origin_.y};
        return {};
    }
};

SvgDocument SvgDocument::Load(const std::filesystem::path& file, const SvgKit* kit) {
    Bytes bytes = FileIo::Read(file);
    // Done before parsing, so the stored bytes and the element numbers both include the added kit
    // parts.
    if (kit) bytes = kit->Apply(file, bytes);
    return FromBytes(file, std::move(bytes));
}

SvgDocument SvgDocument::FromBytes(const std::filesystem::path& file, Bytes bytes) {
    SvgDocument doc;
    doc.file_ = file;
    doc.bytes_ = std::move(bytes);
    SvgStructureParser(doc).Parse();
    return doc;
}

}  // namespace Assetc
