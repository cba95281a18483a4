/*
 * Turns a text of timed touches into events and hands them to the input feed as engine time
 * advances. Load reads the file whole and passes it to Parse, which splits each line into tokens,
 * builds an event from them, sorts the events by time and then checks that each finger's downs,
 * moves and lifts fit together. The first error rejects the whole script, so FeedUntil works on a
 * list that passed every check. FeedUntil walks that list once, with next_ moving forward only,
 * and turns each point into pixels held to the screen before pushing it.
 */
#include "platform/backend/headless/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/device/Log.h"
#include "platform/device/Screen.h"
#include "platform/input/InputFeed.h"

namespace Engine {
namespace {

using Tokens = std::vector<std::string_view>;
using Action = InputScript::Action;

// The tokens are views into line, so they are good only while the script text lives. A blank line
// gives an empty list. \r counts as a blank, so Windows line ends leave nothing on the last token.
Tokens Split(std::string_view line) {
    Tokens tokens;
    size_t i = 0;
    while (i < line.size()) {
        size_t start = line.find_first_not_of(" \t\r", i);
        if (start == std::string_view::npos) break;
        size_t end = line.find_first_of(" \t\r", start);
        if (end == std::string_view::npos) end = line.size();
        tokens.push_back(line.substr(start, end - start));
        i = end;
    }
    return tokens;
}

// The whole token must be a number: from_chars stops at the first character it cannot use, so
// "1.5s" leaves end short and is refused. It does read "inf" and "nan", which isfinite then turns
// away; a NaN time would break the ordering the sort in Parse relies on.
std::optional<double> ToNumber(std::string_view token) {
    double value = 0.0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "1.5" fails because parsing stops at the dot, and an id too large for an int fails through ec.
std::optional<int> ToFingerId(std::string_view token) {
    int value = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<Action> ToFingerAction(std::string_view token) {
    if (token == "down") return Action::Down;
    if (token == "move") return Action::Move;
    if (token == "up") return Action::Up;
    if (token == "cancel") return Action::Cancel;
    return std::nullopt;
}

std::string Quoted(std::string_view token) {
    return "\"" + std::string(token) + "\"";
}

std::string_view ActionName(Action action) {
    switch (action) {
        case Action::Down:
            return "down";
        case Action::Move:
            return "move";
        case Action::Up:
            return "up";
        case Action::Cancel:
            return "cancel";
        case Action::Back:
            return "key back";
    }
    return "?";
}

// The tail of "at T key back".
bool ParseKey(const Tokens& t, std::string& reason) {
    // reason comes in empty and doubles as the result: still empty at the end means the line is
    // right.
    if (t.size() < 4)
        reason = "expected a key after \"key\"";
    else if (t[3] != "back")
        reason = "unknown key " + Quoted(t[3]);
    else if (t.size() > 4)
        reason = "unexpected " + Quoted(t[4]) + " at the end of the line";
    return reason.empty();
}

// The tail of "at T ACTION FINGER [world] X Y".
bool ParseFinger(const Tokens& t, InputScript::Event& e, std::string& reason) {
    // ParseLine has already checked tokens 0 to 2, so the finger id is token 3.
    auto finger = t.size() > 3 ? ToFingerId(t[3]) : std::nullopt;
    if (!finger) {
        reason = "expected a finger id (an integer >= 0)";
        return false;
    }
    e.fingerId = *finger;
    // i is the index of X: 4 in "at 1 down 0 0.5 0.5", 5 when "world" stands before it. Y and the
    // check for extra tokens count from i, so both forms share the code below.
    size_t i = 4;
    e.world = i < t.size() && t[i] == "world";
    if (e.world) ++i;
    auto x = i < t.size() ? ToNumber(t[i]) : std::nullopt;
    auto y = i + 1 < t.size() ? ToNumber(t[i + 1]) : std::nullopt;
    if (!x)
        reason = "expected a number for X";
    else if (!y)
        reason = "expected a number for Y";
    else if (t.size() > i + 2)
        reason = "unexpected " + Quoted(t[i + 2]) + " at the end of the line";
    if (!reason.empty()) return false;
    e.point = {static_cast<float>(*x), static_cast<float>(*y)};
    return true;
}

std::optional<InputScript::Event> ParseLine(const Tokens& t, std::string& reason) {
    InputScript::Event e;
    // t[0] exists because Parse skips lines without tokens.
    if (t[0] != "at") {
        reason = "expected \"at\", found " + Quoted(t[0]);
        return std::nullopt;
    }
    auto time = t.size() > 1 ? ToNumber(t[1]) : std::nullopt;
    if (!time || *time < 0.0) {
        reason = "expected a time in seconds (>= 0)";
        return std::nullopt;
    }
    e.time = *time;
    if (t.size() < 3) {
        reason = "expected an action";
        return std::nullopt;
    }
    if (t[2] == "key") {
        e.action = Action::Back;
        return ParseKey(t, reason) ? std::optional(e) : std::nullopt;
    }
    auto action = ToFingerAction(t[2]);
    if (!action) {
        reason = "unknown action " + Quoted(t[2]);
        return std::nullopt;
    }
    e.action = *action;
    return ParseFinger(t, e, reason) ? std::optional(e) : std::nullopt;
}

// After sorting by time: every finger goes down before it moves or lifts, and not twice.
std::string CheckSequence(const std::vector<InputScript::Event>& events, int& badLine) {
    // The ids of the fingers down at this point of the walk.
    std::vector<int> held;
    for (const InputScript::Event& e : events) {
        // The back key belongs to no finger and keeps the id -1.
        if (e.action == Action::Back) continue;
        auto it = std::find(held.begin(), held.end(), e.fingerId);
        // Set before the checks, so on an error it already names the line of the event that broke
        // the rule.
        badLine = e.line;
        if (e.action == Action::Down) {
            if (it != held.end())
                return "finger " + std::to_string(e.fingerId) + " down while already down";
            held.push_back(e.fingerId);
            continue;
        }
        if (it == held.end())
            return "finger " + std::string(ActionName(e.action)) + " without down";
        // Up and cancel both end the touch, after which the same id may go down again. A finger
        // still held when the script ends is no error.
        if (e.action != Action::Move) held.erase(it);
    }
    return {};
}

std::string FormatPoint(Vec2 p) {
    // %g prints a float in at most 12 characters, as in -1.17549e-38, so two of them and the
    // punctuation fit easily.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%g, %g)", p.x, p.y);
    return buffer;
}

}  // namespace

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    // A folder opens as a stream that reads nothing: it would pass for an empty script.
    std::error_code ec;
    // The overload with ec does not throw: a path that does not exist gives false here and is
    // reported by the open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a script";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file inserts nothing, which sets the fail bit on text and not on file; it parses as
    // a script without events.
    text << file.rdbuf();
    if (file.bad()) {
        error = path + ": cannot read";
        return std::nullopt;
    }
    return Parse(text.str(), path, error);
}

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& fileName,
                                              std::string& error) {
    InputScript script;
    script.fileName_ = fileName;
    int lineNumber = 0;
    size_t pos = 0;
    // With <= the text after the last newline is read as a line too. "a\n" gives "a" and then an
    // empty line, which is skipped; without a newline, end is the text size and pos goes one past
    // it, ending the loop.
    while (pos <= text.size()) {
        size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Blank and comment lines count as well, so the numbers in messages match the file.
        ++lineNumber;
        Tokens tokens = Split(line);
        // A # starts a comment only at the front of a line; after an event it is an unexpected
        // token.
        if (tokens.empty() || tokens[0].starts_with('#')) continue;
        std::string reason;
        auto event = ParseLine(tokens, reason);
        if (!event) {
            error = script.LineName(lineNumber) + ": " + reason;
            return std::nullopt;
        }
        event->line = lineNumber;
        script.events_.push_back(*event);
    }
    // Stable, so a down and an up both at 2.0 keep their file order; swapped, the up would fail
    // the check below. Checking after the sort lets the lines stand in any order of time.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    int badLine = 0;
    std::string reason = CheckSequence(script.events_, badLine);
    if (!reason.empty()) {
        error = script.LineName(badLine) + ": " + reason;
        return std::nullopt;
    }
    return script;
}

std::string InputScript::LineName(int line) const {
    return fileName_ + ":" + std::to_string(line);
}

void InputScript::FeedUntil(double engineTime,
                            const std::function<Vec2(Vec2 world)>& worldToScreen) {
    // An event at exactly engineTime is due: at 1.0, events at 0.5 and 1.0 go out and one at 1.01
    // waits. The step sits in the loop header so that a skipped event is passed over as well and
    // not tried again.
    for (; next_ < events_.size() && events_[next_].time <= engineTime; ++next_) {
        const Event& e = events_[next_];
        auto pixels = ToPixels(e, worldToScreen);
        if (!pixels) {
            Log::Error(LineName(e.line) + ": no camera to place a world point; event skipped");
            continue;
        }
        Push(e, *pixels);
    }
}

std::optional<Vec2> InputScript::ToPixels(
    const Event& e, const std::function<Vec2(Vec2 world)>& worldToScreen) const {
    // Push ignores the point of a back key; any value will do to get past the null check in
    // FeedUntil.
    if (e.action == Action::Back) return Vec2{};
    if (e.world && !worldToScreen) return std::nullopt;
    auto w = static_cast<float>(Screen::width());
    auto h = static_cast<float>(Screen::height());
    // Script fractions count y down from the top, pixels count it up from the bottom. On an
    // 800x600 screen (0.25, 0.1) becomes (200, 540).
    Vec2 pixels = e.world ? worldToScreen(e.point) : Vec2{e.point.x * w, (1.0f - e.point.y) * h};
    return ClampToScreen(pixels, e.line);
}

// Both limits belong to the screen: a fraction of 1 gives x = w, which stays as it is.
Vec2 InputScript::ClampToScreen(Vec2 pixels, int line) const {
    auto w = static_cast<float>(Screen::width());
    auto h = static_cast<float>(Screen::height());
    // NaN from a broken world mapping fails every comparison; it lands on the origin.
    Vec2 clamped{std::isnan(pixels.x) ? 0.0f : std::clamp(pixels.x, 0.0f, w),
                 std::isnan(pixels.y) ? 0.0f : std::clamp(pixels.y, 0.0f, h)};
    if (!(clamped == pixels)) {
        Log::Warning(LineName(line) + ": point " + FormatPoint(pixels) + " is off the " +
                     std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) +
                     " screen; clamped to " + FormatPoint(clamped));
    }
    return clamped;
}

void InputScript::Push(const Event& e, Vec2 pixels) const {
    switch (e.action) {
        case Action::Down:
            InputFeed::FingerDown(e.fingerId, pixels);
            break;
        case Action::Move:
            InputFeed::FingerMove(e.fingerId, pixels);
            break;
        case Action::Up:
            InputFeed::FingerUp(e.fingerId, pixels);
            break;
        case Action::Cancel:
            InputFeed::FingerCancel(e.fingerId, pixels);
            break;
        case Action::Back:
            InputFeed::BackKey();
            break;
    }
}

}  // namespace Engine
