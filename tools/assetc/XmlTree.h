#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "assetc/FileIo.h"

namespace Assetc {

// One piece of an XML document, held so the document can be changed and written out again.
struct XmlNode {
    enum class Kind { Element, Text, Verbatim };
    Kind kind = Kind::Element;
    std::string name;  // an element's name as written, prefix and all
    std::vector<std::pair<std::string, std::string>> attributes;  // as written, unescaped
    // Text: the characters, unescaped. Verbatim: comments, CDATA sections, processing
    // instructions and the doctype, exactly as written.
    std::string text;
    std::vector<XmlNode> children;

    const std::string* Attribute(const std::string& key) const;
    void SetAttribute(const std::string& key, const std::string& value);
};

// A small XML tree read with GLib's markup parser (the parser SvgDocument reads structure with,
// so both see the same elements in the same order).
class XmlTree {
  public:
    // The whole document as a nameless element whose children are the top-level pieces.
    // Throws BuildError naming `file` when the XML is malformed.
    static XmlNode Parse(const std::filesystem::path& file, const Bytes& bytes);
    static std::string Write(const XmlNode& document);
};

}  // namespace Assetc
