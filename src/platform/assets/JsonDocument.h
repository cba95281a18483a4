#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

// JSON text parsed once, or the reason it did not parse. A plain value: it may be made on any
// thread and handed to another, which is how archives parse their JSON assets on the worker.
struct JsonDocument {
    nlohmann::json root;  // null when the text did not parse
    std::string error;    // empty when it did

    bool ok() const { return error.empty(); }

    // Never throws on bad text: a syntax error or a number beyond a double is an error here.
    static JsonDocument Parse(std::string_view text);
};

}  // namespace Engine
