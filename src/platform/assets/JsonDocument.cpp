#include "platform/assets/JsonDocument.h"

namespace Engine {
namespace {

// nlohmann's message without its "[json.exception.parse_error.101] " tag.
std::string ParseMessage(const nlohmann::json::exception& e) {
    std::string_view what = e.what();
    std::size_t tag = what.find("] ");
    return std::string(tag == std::string_view::npos ? what : what.substr(tag + 2));
}

}  // namespace

JsonDocument JsonDocument::Parse(std::string_view text) {
    JsonDocument doc;
    try {
        doc.root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {  // also a number too large for a double
        doc.root = nullptr;
        doc.error = ParseMessage(e);
        // nlohmann's messages are never empty, but ok() must not be fooled if one were.
        if (doc.error.empty()) doc.error = "parse error";
    }
    return doc;
}

}  // namespace Engine
