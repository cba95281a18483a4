// The .anim reader: what a well-formed file means, and every fault named by file and line.
#include <gtest/gtest.h>

#include <cctype>

#include "assetc/AnimParser.h"
#include "assetc/BuildError.h"

namespace {

using Assetc::AnimChannel;
using Assetc::AnimCurve;
using Assetc::AnimParser;

// The bone names the parser is told about in these tests. "Hed" and "Mouth" in the fault table are
// refused because they are not listed here, so adding either would break its row.
const std::vector<std::string> kBones = {"figure", "Body", "Head"};

// Reads one text that packs in the spellings the format allows, then checks the result value by
// value. The tracks are looked up by bone and channel, so the checks do not depend on the order in
// which the tracks are stored.
TEST(AnimParserTest, ReadsKeysCurvesAndDurations) {
    // The first line ends in CR LF and the others in LF, so both endings are covered. The '#'
    // straight after \xBF also ends that escape; a hex digit there would be read as part of it.
    const std::string text =
        "\xEF\xBB\xBF# a comment line, after a byte order mark\r\n"
        "hidden Head   # the mouth starts shut\n"
        "\n"
        "anim idle\n"
        "  bone Body\n"
        "    rotate 0   +3   ease\n"
        "    rotate 1.5 -2.5 bezier 0.1 0.2 0.7 1.3\n"
        "    move   0   4 -6 step\n"
        "  bone Head\n"
        "    color 0   ff8000\n"
        "    alpha 0.5 0.25  ease-out\n"
        "    color 1   00ff0080 ease-in\n"
        "  bone Body\n"
        "    rotate 2 0\n"
        "anim tap 3\n"
        "  bone figure\n"
        "    scale 0 1 1\n"
        "    scale 1e-1 1.2 0.8 linear\n";
    Assetc::AnimSet set = AnimParser::Parse("x.anim", text, kBones);
    // The words after '#' on that line are a comment, so "Head" is the one name taken from it.
    EXPECT_EQ(set.hidden, std::set<std::string>{"Head"});
    ASSERT_EQ(set.animations.size(), 2u);

    const Assetc::Animation& idle = set.animations[0];
    EXPECT_EQ(idle.name, "idle");
    EXPECT_FALSE(idle.durationGiven);
    EXPECT_DOUBLE_EQ(idle.duration, 2);  // its last key, although written before another's
    const Assetc::AnimTrack* rotate = idle.Find("Body", AnimChannel::Rotate);
    ASSERT_NE(rotate, nullptr);
    ASSERT_EQ(rotate->keys.size(), 3u);  // the second "bone Body" carries on the same channel
    // The file writes this value as "+3"; a leading plus sign is accepted.
    EXPECT_DOUBLE_EQ(rotate->keys[0].value[0], 3);
    EXPECT_EQ(rotate->keys[0].curve.kind, AnimCurve::Kind::Ease);
    EXPECT_EQ(rotate->keys[0].line, 6);
    EXPECT_EQ(rotate->keys[1].curve.kind, AnimCurve::Kind::Bezier);
    EXPECT_DOUBLE_EQ(rotate->keys[1].curve.x2, 0.7);
    // A curve's Y may leave the range 0 to 1, which lets a movement overshoot, while an X outside
    // it is a fault in the table below.
    EXPECT_DOUBLE_EQ(rotate->keys[1].curve.y2, 1.3);
    // This key, "rotate 2 0", names no curve, and linear is the default.
    EXPECT_EQ(rotate->keys[2].curve.kind, AnimCurve::Kind::Linear);
    const Assetc::AnimTrack* move = idle.Find("Body", AnimChannel::Move);
    ASSERT_NE(move, nullptr);
    EXPECT_DOUBLE_EQ(move->keys[0].value[1], -6);
    EXPECT_EQ(move->keys[0].curve.kind, AnimCurve::Kind::Step);

    // Colour and alpha are one channel: alpha keeps the colour before it, colour without AA is
    // opaque.
    const Assetc::AnimTrack* colour = idle.Find("Head", AnimChannel::Color);
    ASSERT_NE(colour, nullptr);
    ASSERT_EQ(colour->keys.size(), 3u);
    // Hex pairs are divided by 255, so 80 becomes 128 / 255. "ff8000" has no fourth pair and gets
    // alpha 1; the alpha key then changes just the alpha to 0.25; in "00ff0080" the last pair is
    // the alpha.
    const std::array<double, 4> orange = {1, 128 / 255.0, 0, 1}, faded = {1, 128 / 255.0, 0, 0.25},
                                green = {0, 1, 0, 128 / 255.0};
    for (int c = 0; c < 4; ++c) {
        EXPECT_DOUBLE_EQ(colour->keys[0].value[c], orange[c]) << c;
        EXPECT_DOUBLE_EQ(colour->keys[1].value[c], faded[c]) << c;
        EXPECT_DOUBLE_EQ(colour->keys[2].value[c], green[c]) << c;
    }
    EXPECT_EQ(colour->keys[1].curve.kind, AnimCurve::Kind::EaseOut);
    EXPECT_EQ(colour->keys[2].curve.kind, AnimCurve::Kind::EaseIn);
    // A channel without keys has no track at all, so a caller must check for null.
    EXPECT_EQ(idle.Find("Head", AnimChannel::Rotate), nullptr);

    const Assetc::Animation& tap = set.animations[1];
    EXPECT_TRUE(tap.durationGiven);
    // The given 3 s stands although the last key is at 0.1 s.
    EXPECT_DOUBLE_EQ(tap.duration, 3);
    const Assetc::AnimTrack* scale = tap.Find("figure", AnimChannel::Scale);
    ASSERT_NE(scale, nullptr);
    // The time is written "1e-1", so exponents are read too.
    EXPECT_DOUBLE_EQ(scale->keys[1].time, 0.1);
    EXPECT_DOUBLE_EQ(scale->keys[1].value[0], 1.2);
    // Compares addresses: Find returns a pointer to the element inside the set, not to a copy, so
    // the pointer is good just as long as that element stays in place.
    EXPECT_EQ(set.Find("tap"), &tap);
    EXPECT_EQ(set.Find("nosuch"), nullptr);
}

// One text the parser must refuse. The label also becomes part of the test's name, and the line,
// counted from 1, is where the message must put the fault.
struct FaultCase {
    const char* label;
    const char* text;
    int line;
    const char* expected;  // part of the reason
};

const FaultCase kFaults[] = {
    {"unknown bone", "anim a\nbone Hed\n", 2, "unknown bone \"Hed\""},
    {"unknown hidden bone", "hidden Head Mouth\n", 1, "unknown bone \"Mouth\""},
    {"lines counted past comments and blanks", "# notes\n\n   # more\nanim a\nbone Hed\n", 5,
     "unknown bone"},
    {"unknown word", "anim a\nbone Body\nrotat 0 1\n", 3, "unknown word \"rotat\""},
    {"unknown curve", "anim a\nbone Body\nrotate 0 1 easy\n", 3, "unknown word \"easy\""},
    {"word after the key", "anim a\nbone Body\nrotate 0 1 ease 4\n", 3,
     "unknown word \"4\" after the key"},
    {"bad number", "anim a\nbone Body\nrotate 0 1,5\n", 3, "bad number \"1,5\""},
    {"bad time", "anim a\nbone Body\nmove 1s 0 0\n", 3, "bad number \"1s\""},
    {"not a finite number", "anim a\nbone Body\nrotate 0 inf\n", 3, "bad number \"inf\""},
    {"values missing", "anim a\nbone Body\nmove 0 4\n", 3, "write \"move TIME DX DY"},
    {"colour written with #", "anim a\nbone Body\ncolor 0 #ff0000\n", 3, "no '#'"},
    {"bad colour", "anim a\nbone Body\ncolor 0 ff00\n", 3, "bad colour \"ff00\""},
    {"alpha above 1", "anim a\nbone Body\nalpha 0 1.5\n", 3, "between 0 and 1"},
    {"negative time", "anim a\nbone Body\nrotate -1 0\n", 3, "cannot be negative"},
    {"bezier x outside 0..1", "anim a\nbone Body\nrotate 0 1 bezier 1.5 0 0.5 1\n", 3, "X1 and X2"},
    {"bezier short of numbers", "anim a\nbone Body\nrotate 0 1 bezier 0.2 0\n", 3,
     "write \"bezier X1 Y1 X2 Y2\""},
    {"keys out of order", "anim a\nbone Body\nrotate 1 0\nrotate 0.5 2\n", 4,
     "comes after one at 1 s (line 3)"},
    {"two keys at one time", "anim a\nbone Body\nscale 1 1 1\nscale 1 2 2\n", 4, "comes after"},
    {"colour and alpha share their order", "anim a\nbone Head\ncolor 1 ffffff\nalpha 0.5 1\n", 4,
     "color/alpha key"},
    {"animation named twice", "anim a\nbone Body\nrotate 0 1\nanim a\n", 4,
     "named twice (first at line 1)"},
    {"key before any anim", "rotate 0 1\n", 1, "before any \"anim\""},
    {"key before any bone", "anim a\nrotate 0 1\n", 2, "before any \"bone\""},
    {"bone before any anim", "bone Body\n", 1, "\"bone\" before any \"anim\""},
    {"hidden inside an animation", "anim a\nhidden Head\n", 2, "before the first \"anim\""},
    {"duration of zero", "anim a 0\n", 1, "above 0"},
    {"key past the given duration", "anim a 0.5\nbone Body\nrotate 0 0\nrotate 1 5\n", 4,
     "past the duration"},
    {"bad animation name", "anim a/b\n", 1, "may only hold"},
};

// Empty, since it is needed just to hand each FaultCase to the TEST_P below.
class AnimParserFaultTest : public ::testing::TestWithParam<FaultCase> {};

// The parser reports a fault by throwing a BuildError, so reaching the line after the call is
// itself a failure. An exception of another type is not caught here and fails the test too.
TEST_P(AnimParserFaultTest, NamesFileAndLine) {
    const FaultCase& c = GetParam();
    try {
        AnimParser::Parse("sprites/s/figure.anim", c.text, kBones);
        FAIL() << "the file was accepted";
    } catch (const Assetc::BuildError& e) {
        const std::string message = e.what();
        const std::string place = "sprites/s/figure.anim:" + std::to_string(c.line) + ": ";
        // Searching at position 0 makes this a prefix test: the place must open the message, while
        // the reason may stand anywhere in it.
        EXPECT_EQ(message.rfind(place, 0), 0u) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

// Makes a separate test of each row, so a failing fault is reported under its own label.
INSTANTIATE_TEST_SUITE_P(Cases, AnimParserFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) {
                             std::string name = info.param.label;
                             // GoogleTest wants names of letters, digits and underscores, so
                             // "bezier x outside 0..1" becomes "bezier_x_outside_0__1". Names must
                             // also be unique, so two labels may not differ in punctuation alone.
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
