/*
 * Writes a new SVG in which each named group is moved, turned, scaled and tinted by its pose. The
 * constructor numbers the elements of the XML tree as the structure parser does, which ties each
 * tree element to its node. Pose then has a fresh PoseWriter copy the tree, wrapping named groups
 * in transform groups and their own paint in colour groups, and parses the result into a new
 * document. The writer's running place must follow that numbering exactly, or poses would land on
 * the wrong elements.
 */
#include "assetc/SvgPoser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace Assetc {

namespace {

SvgTransform Translate(double x, double y) {
    return {1, 0, 0, 1, x, y};
}

// The bone's change from its setup pose, in page pixels: scale and turn about the pivot, then move.
SvgTransform Delta(const BonePose& p, SvgPoint pivot) {
    const double r = p.rotate * std::numbers::pi / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    SvgTransform turn{cs, sn, -sn, cs, 0, 0}, scale{p.sx, 0, 0, p.sy, 0, 0};
    // Read from right to left. With pivot (10, 10), a turn of 90 and dx = 5, the point (20, 10)
    // goes to (10, 0), turns to (0, 10) and ends at (15, 20).
    return Translate(pivot.x + p.dx, pivot.y + p.dy) * turn * scale * Translate(-pivot.x, -pivot.y);
}

// Numbers elements in document order and returns the next free number; text and comments take
// none. ends[i] is one past the last element inside i: for a root holding a group with one path,
// then a rect, ends[1] is 3 and ends[0] is 4.
int Places(const XmlNode& node, int place, std::vector<int>& ends) {
    if (node.kind != XmlNode::Kind::Element) return place;
    const int mine = place++;
    for (const XmlNode& child : node.children)
        place = Places(child, place, ends);
    // Children store their ends first, so the list may already be long enough.
    if (static_cast<int>(ends.size()) <= mine) ends.resize(mine + 1);
    ends[mine] = place;
    return place;
}

std::string Number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

}  // namespace

// One rewrite of the tree for one set of poses.
class PoseWriter {
  public:
    // Good for one Document call, which uses up the counter and the filters. `poses` is indexed by
    // node and needs an entry for each.
    PoseWriter(const SvgPoser& poser, const std::vector<BonePose>& poses, int margin)
        : p_(poser), poses_(poses), margin_(margin) {}

    XmlNode Document() {
        XmlNode out = p_.tree_;
        out.children.clear();
        for (const XmlNode& piece : p_.tree_.children)
            out.children.push_back(piece.kind == XmlNode::Kind::Element ? Element(piece, 0)
                                                                        : piece);
        return out;
    }

  private:
    const SvgPoser& p_;
    const std::vector<BonePose>& poses_;
    int margin_;
    // The place of the next source element to be visited or skipped.
    int next_ = 0;
    // Collects the tint filters while the tree is copied; Root moves them into the output.
    XmlNode filters_{XmlNode::Kind::Element, "defs", {}, {}, {}};

    XmlNode Element(const XmlNode& src, int owner) {
        const int place = next_++;
        XmlNode out = src;
        out.children.clear();
        auto named = p_.nodeAt_.find(place);
        const int node = named == p_.nodeAt_.end() ? owner : named->second;
        // Comes before Root, which needs the complete set of filters that copying the children
        // creates.
        Children(src, out, node);
        if (named == p_.nodeAt_.end()) return out;
        if (place == 0) return Root(std::move(out));
        return Wrap(node, std::move(out), SvgTransform{});
    }

    bool HoldsBones(int place) const {
        // True if the element is a named group or contains one. For an element at 1 whose subtree
        // ends at 5, a node at 3 counts and one at 6 does not.
        auto it = p_.nodeAt_.lower_bound(place);
        return it != p_.nodeAt_.end() && it->first < p_.subtreeEnd_[place];
    }

    // A node's own paint is what no named group inside it holds; runs of it share one paint group.
    void Children(const XmlNode& src, XmlNode& out, int node) {
        XmlNode run = PaintGroup(node);
        // With a full white colour the paint group has no attributes, and children are copied
        // straight across without an extra level.
        const bool styled = !run.attributes.empty();
        auto flush = [&] {
            if (run.children.empty()) return;
            out.children.push_back(std::move(run));
            run = PaintGroup(node);
        };
        for (const XmlNode& child : src.children) {
            if (child.kind == XmlNode::Kind::Element && HoldsBones(next_)) {
                // The paint so far is written before the inner group, which keeps the stacking
                // order. It also keeps this node's colour off the inner group, which has its own.
                flush();
                out.children.push_back(Element(child, node));
                continue;
            }
            // The element is copied whole, so the counter jumps over everything inside it.
            if (child.kind == XmlNode::Kind::Element) next_ = p_.subtreeEnd_[next_];
            // Text or comments ahead of the first element stay outside, so they never open a paint
            // group by themselves.
            if (styled && (child.kind == XmlNode::Kind::Element || !run.children.empty()))
                run.children.push_back(child);
            else
                out.children.push_back(child);
        }
        flush();
    }

    XmlNode PaintGroup(int node) {
        XmlNode g{XmlNode::Kind::Element, "g", {}, {}, {}};
        const auto& c = poses_[node].color;
        // Alpha goes into opacity and the other channels into the filter. Group opacity fades a
        // run as one picture, so overlapping shapes do not show through each other.
        if (c[3] < 1) g.SetAttribute("opacity", Number(std::max(0.0, c[3])));
        if (c[0] < 1 || c[1] < 1 || c[2] < 1) g.SetAttribute("filter", "url(#" + Tint(node) + ")");
        return g;
    }

    // A colour matrix multiplying each channel: the engine's tint of a slot.
    std::string Tint(int node) {
        const std::string id = "pose-tint-" + std::to_string(node);
        // A node whose paint is split into several runs asks again for each one and shares a
        // single filter.
        for (const XmlNode& f : filters_.children)
            if (*f.Attribute("id") == id) return id;
        const auto& c = poses_[node].color;
        XmlNode matrix{XmlNode::Kind::Element, "feColorMatrix", {}, {}, {}};
        matrix.SetAttribute("type", "matrix");
        // Four rows of five numbers, one row per output channel. Colour (1, 0.5, 0.5) keeps red,
        // halves green and blue, and the last row leaves alpha alone.
        matrix.SetAttribute("values", Number(c[0]) + " 0 0 0 0 0 " + Number(c[1]) + " 0 0 0 0 0 " +
                                          Number(c[2]) + " 0 0 0 0 0 1 0");
        XmlNode filter{XmlNode::Kind::Element, "filter", {}, {}, {}};
        filter.SetAttribute("id", id);
        // SVG filters work in linear RGB by default, where the same factors would give different
        // colours.
        filter.SetAttribute("color-interpolation-filters", "sRGB");
        // Everywhere: a box made from the paint's own would drop strokes, and a straight line's
        // is empty.
        filter.SetAttribute("filterUnits", "userSpaceOnUse");
        filter.SetAttribute("x", "-100000");
        filter.SetAttribute("y", "-100000");
        filter.SetAttribute("width", "200000");
        filter.SetAttribute("height", "200000");
        filter.children.push_back(std::move(matrix));
        filters_.children.push_back(std::move(filter));
        return id;
    }

    // Puts `content` in the node's pose: outer⁻¹ · shift · delta · outer, acting where the
    // group is written, so the parent's pose (already around it) composes with its own.
    XmlNode Wrap(int node, XmlNode content, const SvgTransform& shift) {
        const SvgNode& n = p_.doc_.nodes()[node];
        auto back = n.outer.Inverse();
        if (!back) return content;  // flattened to nothing: no pose shows
        XmlNode g{XmlNode::Kind::Element, "g", {}, {}, {}};
        // Read from right to left: to page pixels, the pose about the pivot, the shift, and back
        // to the group's own surroundings. Only the root passes a shift, since the groups inside
        // move along with it.
        g.SetAttribute(
            "transform",
            (*back * shift * Delta(poses_[node], p_.pivots_[node]) * n.outer).ToString());
        g.children.push_back(std::move(content));
        return g;
    }

    XmlNode Root(XmlNode svg) {
        // A 64 px page with a margin of 8 becomes 80 px wide. The viewBox keeps its corner and the
        // content moves by 8, leaving equal room on both sides.
        const int w = p_.doc_.width() + 2 * margin_, h = p_.doc_.height() + 2 * margin_;
        const SvgPoint o = p_.doc_.origin();
        svg.SetAttribute("width", std::to_string(w));
        svg.SetAttribute("height", std::to_string(h));
        svg.SetAttribute("viewBox", Number(o.x) + " " + Number(o.y) + " " + std::to_string(w) +
                                        " " + std::to_string(h));
        XmlNode content{XmlNode::Kind::Element, "g", {}, {}, std::move(svg.children)};
        svg.children.clear();
        svg.children.push_back(Wrap(0, std::move(content), Translate(margin_, margin_)));
        // Placed beside the content and outside its pose, and left out when nothing is tinted.
        if (!filters_.children.empty()) svg.children.push_back(std::move(filters_));
        return svg;
    }
};

SvgPoser::SvgPoser(const SvgDocument& doc, std::vector<SvgPoint> pivots)
    : doc_(doc), pivots_(std::move(pivots)), tree_(XmlTree::Parse(doc.file(), doc.bytes())) {
    // Keyed by place and kept sorted, which the range lookup in HoldsBones depends on.
    for (std::size_t i = 0; i < doc.nodes().size(); ++i)
        nodeAt_[doc.nodes()[i].element] = static_cast<int>(i);
    int place = 0;
    for (const XmlNode& piece : tree_.children)
        place = Places(piece, place, subtreeEnd_);
}

SvgDocument SvgPoser::Pose(const std::vector<BonePose>& poses, int margin) const {
    std::string text = XmlTree::Write(PoseWriter(*this, poses, margin).Document());
    // The source bytes already hold any kit parts, so none are added here. The wrappers shift the
    // numbering, so the new document's element places differ from the source's.
    return SvgDocument::FromBytes(doc_.file(), Bytes(text.begin(), text.end()));
}

}  // namespace Assetc
