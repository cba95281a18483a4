/*
 * Turns XML text into a tree of nodes and back. GLib calls the Builder's functions as it meets
 * each piece, and these hang new nodes under the innermost open element; WriteNode later walks the
 * tree in the same order. Text and attribute values are held unescaped and escaped again on
 * writing, while verbatim pieces pass through untouched.
 */
#include "assetc/XmlTree.h"

#include <glib.h>

#include "assetc/BuildError.h"

namespace Assetc {

const std::string* XmlNode::Attribute(const std::string& key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return &v;
    return nullptr;
}

// Replaces the value in place, so the attribute keeps its position; a new key goes to the end.
void XmlNode::SetAttribute(const std::string& key, const std::string& value) {
    for (auto& [k, v] : attributes)
        if (k == key) {
            v = value;
            return;
        }
    attributes.emplace_back(key, value);
}

namespace {

struct Builder {
    // The path from the document down to the innermost open element. These pointers go into
    // `children` vectors, which move their nodes when they grow. That is harmless here because
    // only the innermost element gains children, and none of those is open at that moment. Adding
    // to an element further up would leave dangling pointers.
    std::vector<XmlNode*> open;

    XmlNode& Add(XmlNode node) {
        XmlNode& parent = *open.back();
        parent.children.push_back(std::move(node));
        return parent.children.back();
    }

    static Builder& Of(gpointer self) { return *static_cast<Builder*>(self); }

    static void Start(GMarkupParseContext*, const gchar* name, const gchar** keys,
                      const gchar** values, gpointer self, GError**) {
        XmlNode node;
        node.name = name;
        for (int i = 0; keys[i]; ++i)
            node.attributes.emplace_back(keys[i], values[i]);
        Builder& b = Of(self);
        b.open.push_back(&b.Add(std::move(node)));
    }

    static void End(GMarkupParseContext*, const gchar*, gpointer self, GError**) {
        Of(self).open.pop_back();
    }

    static void Text(GMarkupParseContext*, const gchar* text, gsize size, gpointer self, GError**) {
        if (size == 0) return;
        // GLib does not end this text with a null character, so the size must be passed.
        Of(self).Add({XmlNode::Kind::Text, {}, {}, std::string(text, size), {}});
    }

    static void Passthrough(GMarkupParseContext*, const gchar* text, gsize size, gpointer self,
                            GError**) {
        Of(self).Add({XmlNode::Kind::Verbatim, {}, {}, std::string(text, size), {}});
    }
};

// Escapes quotes as well as &, < and >, so the result fits both text and a double-quoted attribute
// value.
std::string Escape(const std::string& text) {
    gchar* escaped = g_markup_escape_text(text.data(), static_cast<gssize>(text.size()));
    std::string out = escaped;
    g_free(escaped);
    return out;
}

void WriteNode(const XmlNode& node, std::string& out) {
    if (node.kind == XmlNode::Kind::Text) {
        out += Escape(node.text);
        return;
    }
    if (node.kind == XmlNode::Kind::Verbatim) {
        out += node.text;
        return;
    }
    // The nameless document node has no tags of its own; only its children are written.
    if (node.name.empty()) {
        for (const XmlNode& child : node.children)
            WriteNode(child, out);
        return;
    }
    out += "<" + node.name;
    for (const auto& [key, value] : node.attributes)
        out += " " + key + "=\"" + Escape(value) + "\"";
    // An element read as <g></g> is therefore written as <g/>.
    if (node.children.empty()) {
        out += "/>";
        return;
    }
    out += ">";
    for (const XmlNode& child : node.children)
        WriteNode(child, out);
    out += "</" + node.name + ">";
}

}  // namespace

XmlNode XmlTree::Parse(const std::filesystem::path& file, const Bytes& bytes) {
    XmlNode document;
    // The document starts out as the open element, so top-level pieces have a parent too.
    Builder builder{{&document}};
    GMarkupParser parser = {&Builder::Start, &Builder::End, &Builder::Text, &Builder::Passthrough,
                            nullptr};
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, {}, &builder, nullptr);
    GError* error = nullptr;
    const auto* text = reinterpret_cast<const gchar*>(bytes.data());
    // The second call finds elements left open at the end of the input. It is skipped when the
    // first fails, so `error` is set at most once.
    bool ok =
        g_markup_parse_context_parse(context, text, static_cast<gssize>(bytes.size()), &error) &&
        g_markup_parse_context_end_parse(context, &error);
    // Copied before the error that owns the text is freed.
    std::string message = error ? error->message : "";
    if (error) g_error_free(error);
    g_markup_parse_context_free(context);
    if (!ok) throw BuildError(file, "malformed XML: " + message);
    return document;
}

std::string XmlTree::Write(const XmlNode& document) {
    std::string out;
    WriteNode(document, out);
    return out;
}

}  // namespace Assetc
