/*
 * Tries one rule after another and reports the first that is broken, so "/../a" is said to contain
 * ".." and not to be absolute; `why` is left alone when the name passes.
 */
#include "platform/assets/EntryName.h"

namespace Engine {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

bool EntryName::IsSafe(std::string_view name, std::string& why) {
    // Has to stay first, because front() below is undefined on an empty view.
    if (name.empty()) {
        why = "is empty";
    } else if (name.find("..") != std::string_view::npos) {
        why = "contains \"..\"";
    } else if (name.front() == '/') {
        why = "is absolute";
    } else if (name.find('\\') != std::string_view::npos) {
        why = "contains a backslash";
    } else if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') {
        why = "starts with a drive letter";
    } else if (name.find('\0') != std::string_view::npos) {
        // A C string would end early and name a different entry.
        why = "contains a NUL character";
    } else {
        return true;
    }
    return false;
}

}  // namespace Engine
