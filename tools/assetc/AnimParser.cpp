/*
 * Turns animation text into an AnimSet in one pass, line by line. Run splits a line into words and
 * Line hands them to a handler by the first word. The handlers share a cursor: "anim" sets the
 * current animation, "bone" the current bone, and a key line lands on the track those two and its
 * channel select, so the order of lines carries meaning. Durations are settled by Finish after the
 * last line, when the keys are known. A fault throws through Fail, which reports the line held in
 * line_.
 */
#include "assetc/AnimParser.h"

#include <charconv>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>

#include "assetc/BuildError.h"
#include "assetc/FileIo.h"

namespace fs = std::filesystem;

namespace Assetc {

// Gives null when the bone has no key on that channel. The pointer leads into `tracks`, so it
// lasts only until that vector changes.
const AnimTrack* Animation::Find(const std::string& bone, AnimChannel channel) const {
    for (const AnimTrack& t : tracks)
        if (t.bone == bone && t.channel == channel) return &t;
    return nullptr;
}

const Animation* AnimSet::Find(const std::string& name) const {
    for (const Animation& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

namespace {

struct KeyWord {
    AnimChannel channel;
    int values;         // numbers after the time
    const char* usage;  // for the message when they are missing
};

// Both "color" and "alpha" map to the Color channel, so their keys land in one track and share its
// rising-time rule.
const std::map<std::string, KeyWord> kKeys = {
    {"rotate", {AnimChannel::Rotate, 1, "rotate TIME DEGREES [CURVE]"}},
    {"move", {AnimChannel::Move, 2, "move TIME DX DY [CURVE]"}},
    {"scale", {AnimChannel::Scale, 2, "scale TIME SX SY [CURVE]"}},
    {"color",
     {AnimChannel::Color, 1, "color TIME RRGGBB[AA] [CURVE] (no '#': it starts a comment)"}},
    {"alpha", {AnimChannel::Color, 1, "alpha TIME A [CURVE]"}},
};

const char* ChannelName(AnimChannel c) {
    switch (c) {
        case AnimChannel::Rotate:
            return "rotate";
        case AnimChannel::Move:
            return "move";
        case AnimChannel::Scale:
            return "scale";
        case AnimChannel::Color:
            return "color/alpha";
    }
    return "";
}

std::string Seconds(double t) {
    std::ostringstream s;
    s << t << " s";
    return s.str();
}

class Parser {
  public:
    // Only a reference to `file` is kept, so the path must outlive the parser. The bones go into a
    // set, which drops duplicates and sorts the names listed in the unknown-bone message.
    Parser(const fs::path& file, const std::vector<std::string>& bones)
        : file_(file), bones_(bones.begin(), bones.end()) {}

    AnimSet Run(const std::string& text) {
        // Some editors start a UTF-8 file with a byte order mark.
        std::istringstream in(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text);
        std::string raw;
        while (std::getline(in, raw)) {
            // Counted before the line is looked at, so blank and comment lines count too and
            // messages match the numbers an editor shows.
            ++line_;
            std::vector<std::string> words = Words(raw);
            if (!words.empty()) Line(words);
        }
        // Waits for the end of the text because an animation may return to a bone and add later
        // keys until the next "anim".
        for (Animation& a : set_.animations)
            Finish(a);
        return std::move(set_);
    }

  private:
    const fs::path& file_;
    std::set<std::string> bones_;
    AnimSet set_;
    std::map<std::string, int> animLines_;
    // Points into set_.animations; null until the first "anim", which is how the handlers tell the
    // file's head from its animations.
    Animation* anim_ = nullptr;
    std::string bone_;
    int line_ = 0;

    [[noreturn]] void Fail(const std::string& why) const { throw BuildError(file_, line_, why); }

    static std::vector<std::string> Words(const std::string& raw) {
        // Without a '#', find gives npos and substr keeps the whole line. Extraction skips any
        // whitespace, so tabs and the '\r' of Windows line ends vanish as well.
        std::istringstream in(raw.substr(0, raw.find('#')));
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        return words;
    }

    void Line(const std::vector<std::string>& w) {
        const std::string& head = w[0];
        if (head == "hidden") return Hidden(w);
        if (head == "anim") return Anim(w);
        if (head == "bone") return Bone(w);
        auto key = kKeys.find(head);
        if (key == kKeys.end()) Fail("unknown word \"" + head + "\"");
        Key(w, head, key->second);
    }

    void Hidden(const std::vector<std::string>& w) {
        // The setup pose is the file's, not an animation's.
        if (anim_) Fail("\"hidden\" belongs before the first \"anim\"");
        if (w.size() < 2) Fail("\"hidden\" needs the names of bones");
        for (std::size_t i = 1; i < w.size(); ++i) {
            CheckBone(w[i]);
            set_.hidden.insert(w[i]);
        }
    }

    void Anim(const std::vector<std::string>& w) {
        static const std::regex name("[A-Za-z0-9_][A-Za-z0-9_.-]*");
        if (w.size() < 2 || w.size() > 3) Fail("write \"anim NAME [DURATION]\"");
        if (!std::regex_match(w[1], name))
            Fail("animation name \"" + w[1] + "\" may only hold letters, digits, _, - and .");
        // emplace leaves an existing entry alone, so on a duplicate `it` still holds the line of
        // the first use for the message.
        auto [it, added] = animLines_.emplace(w[1], line_);
        if (!added)
            Fail("animation \"" + w[1] + "\" is named twice (first at line " +
                 std::to_string(it->second) + ")");
        Animation a;
        a.name = w[1];
        a.line = line_;
        if (w.size() == 3) {
            a.duration = Number(w[2]);
            a.durationGiven = true;
            if (a.duration <= 0) Fail("an animation's duration must be above 0");
        }
        set_.animations.push_back(std::move(a));
        // Taken anew after each push_back, since growth may move the animations and leave the old
        // pointer dangling.
        anim_ = &set_.animations.back();
        // A bone does not carry over: each animation must name its bone before its first key.
        bone_.clear();
    }

    void Bone(const std::vector<std::string>& w) {
        if (!anim_) Fail("\"bone\" before any \"anim\"");
        if (w.size() != 2) Fail("write \"bone NAME\"");
        CheckBone(w[1]);
        bone_ = w[1];
    }

    void CheckBone(const std::string& name) const {
        if (bones_.count(name)) return;
        std::string known;
        for (const std::string& b : bones_)
            known += (known.empty() ? "" : ", ") + b;
        Fail("unknown bone \"" + name + "\" (the rig has " + known + ")");
    }

    void Key(const std::vector<std::string>& w, const std::string& word, const KeyWord& kind) {
        if (!anim_) Fail("a key before any \"anim\"");
        if (bone_.empty()) Fail("a key before any \"bone\" of animation \"" + anim_->name + "\"");
        // Counts the key word and the time besides the values: "move 0.5 10 20" has four words,
        // and 2 + 2 are needed.
        if (w.size() < static_cast<std::size_t>(2 + kind.values))
            Fail(std::string("write \"") + kind.usage + "\"");
        AnimKey key;
        key.line = line_;
        key.time = Number(w[1]);
        if (key.time < 0) Fail("a time cannot be negative");
        // The reference stays good through this method because no other track is added before the
        // key is pushed.
        AnimTrack& track = Track(kind.channel);
        if (word == "color") {
            key.value = Colour(w[2]);
        } else if (word == "alpha") {
            // One channel with the colour: an alpha key keeps the colour keyed before it.
            key.value =
                track.keys.empty() ? std::array<double, 4>{1, 1, 1, 1} : track.keys.back().value;
            // Replaces only the fourth component: after "color 0 FF0000", "alpha 1 0.5" stores {1,
            // 0, 0, 0.5}. As a track's first key it starts from white.
            key.value[3] = Number(w[2]);
            if (key.value[3] < 0 || key.value[3] > 1) Fail("alpha must lie between 0 and 1");
        } else {
            for (int i = 0; i < kind.values; ++i)
                key.value[i] = Number(w[2 + i]);
        }
        key.curve = Curve(w, 2 + kind.values);
        // Equal times are refused too, so neighbouring keys are a positive time apart and
        // AnimSampler can divide by that gap.
        if (!track.keys.empty() && key.time <= track.keys.back().time)
            Fail(std::string(ChannelName(kind.channel)) + " key of bone " + bone_ + " at " +
                 Seconds(key.time) + " comes after one at " + Seconds(track.keys.back().time) +
                 " (line " + std::to_string(track.keys.back().line) +
                 "); keys of a channel go in rising time");
        track.keys.push_back(key);
    }

    // Finds the current bone's track or adds an empty one. Naming a bone again within an animation
    // therefore continues its old track, and new keys must still come after the earlier ones.
    AnimTrack& Track(AnimChannel channel) {
        for (AnimTrack& t : anim_->tracks)
            if (t.bone == bone_ && t.channel == channel) return t;
        anim_->tracks.push_back({bone_, channel, {}});
        return anim_->tracks.back();
    }

    // `at` is the index of the first word after the values; with no word there, the key gets the
    // default linear curve. For "rotate 0 90 ease", `at` is 3.
    AnimCurve Curve(const std::vector<std::string>& w, std::size_t at) const {
        AnimCurve c;
        if (at >= w.size()) return c;
        const std::string& name = w[at];
        std::size_t used = 1;
        if (name == "linear") {
        } else if (name == "step") {
            c.kind = AnimCurve::Kind::Step;
        } else if (name == "ease") {
            c.kind = AnimCurve::Kind::Ease;
        } else if (name == "ease-in") {
            c.kind = AnimCurve::Kind::EaseIn;
        } else if (name == "ease-out") {
            c.kind = AnimCurve::Kind::EaseOut;
        } else if (name == "bezier") {
            // Needs the name and four numbers from `at` on. Y1 and Y2 are not range-checked, so a
            // curve may overshoot its end values.
            if (w.size() < at + 5) Fail("write \"bezier X1 Y1 X2 Y2\"");
            c.kind = AnimCurve::Kind::Bezier;
            c.x1 = Number(w[at + 1]);
            c.y1 = Number(w[at + 2]);
            c.x2 = Number(w[at + 3]);
            c.y2 = Number(w[at + 4]);
            // The curve is a function of time only while its x rises.
            if (c.x1 < 0 || c.x1 > 1 || c.x2 < 0 || c.x2 > 1)
                Fail("bezier X1 and X2 must lie between 0 and 1");
            used = 5;
        } else {
            Fail("unknown word \"" + name +
                 "\" (a curve is linear, step, ease, ease-in, ease-out or bezier X1 Y1 X2 Y2)");
        }
        // `used` is how many words the curve took, so anything left over is refused rather than
        // ignored.
        if (at + used < w.size()) Fail("unknown word \"" + w[at + used] + "\" after the key");
        return c;
    }

    // Accepts a finite number that fills the whole word. "1.5s" fails because reading stops at the
    // 's', "inf" fails the finite check, and "+-3" keeps its plus and is refused.
    double Number(const std::string& text) const {
        double v = 0;
        const char* end = text.data() + text.size();
        // "+3" reads as an artist means it; from_chars itself takes no sign but "-".
        const char* start = text.data() + (text.size() > 1 && text[0] == '+' && text[1] != '-');
        auto [ptr, ec] = std::from_chars(start, end, v);
        if (ec != std::errc() || ptr != end || !std::isfinite(v))
            Fail("bad number \"" + text + "\"");
        return v;
    }

    std::array<double, 4> Colour(const std::string& text) const {
        static const std::regex hex("[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?");
        if (!std::regex_match(text, hex))
            Fail("bad colour \"" + text + "\" (write RRGGBB or RRGGBBAA)");
        // Alpha starts at 1 and is overwritten only by an eight-digit colour: "FF8000" gives {1,
        // 128/255, 0, 1}.
        std::array<double, 4> c{1, 1, 1, 1};
        for (std::size_t i = 0; i * 2 < text.size(); ++i)
            c[i] = std::stoi(text.substr(i * 2, 2), nullptr, 16) / 255.0;
        return c;
    }

    // Finds the latest key over all tracks, then either adopts its time as the duration or checks
    // it against the given one. An animation with neither keys nor a duration ends at 0.
    void Finish(Animation& a) {
        double last = 0;
        const AnimKey* lastKey = nullptr;
        for (const AnimTrack& t : a.tracks)
            if (!t.keys.empty() && t.keys.back().time >= last) {
                last = t.keys.back().time;
                lastKey = &t.keys.back();
            }
        if (!a.durationGiven) {
            a.duration = last;
        } else if (lastKey && last > a.duration) {
            // The text has been read to its end by now, so line_ is moved back to the offending
            // key for Fail to report.
            line_ = lastKey->line;
            Fail("a key at " + Seconds(last) + " lies past the duration " + Seconds(a.duration) +
                 " of animation \"" + a.name + "\"");
        }
    }
};

}  // namespace

AnimSet AnimParser::Parse(const fs::path& file, const std::string& text,
                          const std::vector<std::string>& bones) {
    return Parser(file, bones).Run(text);
}

AnimSet AnimParser::Load(const fs::path& file, const std::vector<std::string>& bones) {
    return Parse(file, FileIo::ReadText(file), bones);
}

}  // namespace Assetc
