#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace Game::Utils {

// Lower case for the ASCII archive paths and asset names the loaders compare.
inline std::string ToLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace Game::Utils
