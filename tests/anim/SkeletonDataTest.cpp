/*
 * Feeds small JSON skeletons to the parser and checks the parsed data, then the pose a skeleton
 * takes from it. A document with a wrong shape or type gives a null result and a message in the
 * caller's error string, while a name that points nowhere or a draw order too big for an int is
 * logged and the rest still loads. In the posing tests a Skeleton built on the parsed data is
 * reset to its setup pose before an animation is applied at a chosen time, and its bones or slot
 * colours are read back. Keyed angles add to the setup, scales multiply it and colours replace it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/anim/Skeleton.h"
#include "platform/anim/SkeletonData.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::LogCapture;

// Runs a table of documents through the text parser. The expected messages are fragments that also
// say where the fault is: a list element by its index, as in bones[0], and a key by its dotted
// path, as in w.slots.s.color[0]. Rewording such a fragment in the parser fails its row here.
TEST(SkeletonParse, GoodAndBadDocuments) {
    struct Case {
        const char* json;
        bool loads;
        const char* inError;  // for the refused ones
    };
    // The two rows that load show that "slots" and "animations" may be left out or empty, while
    // "bones" must be there as an array. The key with the curve [0, 1] has no "angle" either, but
    // the message expected of it is the curve's. A colour of two numbers is refused; three or four
    // are accepted in the next test.
    const Case cases[] = {
        {R"({"bones": [{"name": "root"}]})", true, ""},
        {R"({"bones": [{"name": "root"}], "slots": [], "animations": {}})", true, ""},
        {"{", false, "not valid JSON"},
        {"[]", false, "not an object"},
        {R"({"slots": []})", false, "\"bones\" is missing"},
        {R"({"bones": {}})", false, "not an array"},
        {R"({"bones": [{"x": 1}]})", false, "\"name\" is missing"},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", false, "twice"},
        {R"({"bones": [{"name": "a", "x": "far"}]})", false, "bones[0]: \"x\" is not a number"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s"}]})", false, "\"bone\" is missing"},
        {R"({"bones": [{"name": "a"}], "animations": []})", false, "not an object"},
        {R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"a": {"rotate": [
            {"time": 0, "angle": 1, "curve": "wobbly"}]}}}}})",
         false, "unknown curve"},
        {R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"a": {"rotate": [
            {"time": 0, "curve": [0, 1]}]}}}}})",
         false, "a curve is"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})",
         false, "slots[0].color is not [r, g, b]"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": [1, 1]}]})",
         false, "slots[0].color is not [r, g, b]"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "animations": {"w": {"slots": {"s": {"color": [{"time": 0}]}}}}})",
         false, "w.slots.s.color[0]: \"color\" is missing"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "animations": {"w": {"slots": {"s": {"color": [{"time": 0, "color": [1, 1, 1, "x"]}]}}}}})",
         false, "w.slots.s.color[0].color is not"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "animations": {"w": {"slots": {"s": {"color": {}}}}}})",
         false, "\"color\" is not an array"},
        {R"({"bones": [{"name": "a"}], "animations": {"w": {"duration": -1}}})", false,
         "w: \"duration\" is negative"},
        {R"({"bones": [{"name": "a"}], "animations": {"w": {"duration": "long"}}})", false,
         "w: \"duration\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Declared inside the loop so that a message left by one row cannot satisfy the next.
        std::string error;
        auto data = SkeletonData::Parse(c.json, error);
        // These two checks do not stop the test, so one failing row still lets the remaining rows
        // run.
        EXPECT_EQ(data != nullptr, c.loads);
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
    }
}

// The archive hands over JSON it parsed on its worker; that reads the same as the text.
TEST(SkeletonParse, SlotColoursDurationsAndAttachmentNames) {
    // The three animations differ in how their length is set: "held" gives 2 s though its keys end
    // at 1.5, "short" gives 0.25 s though its key is at 1, and "keys" gives none, so its last key
    // at 0.75 decides.
    const char* text = R"({"bones": [{"name": "root"}],
        "slots": [{"name": "body", "bone": "root", "attachment": "s:body"},
                  {"name": "mouth", "bone": "root", "attachment": "s:mouth", "color": [1, 0.5, 2, 0]},
                  {"name": "eye", "bone": "root", "attachment": "s:body", "color": [0.25, 0.5, 1]},
                  {"name": "empty", "bone": "root"}],
        "animations": {
          "held": {"duration": 2, "slots": {"mouth": {"color": [{"time": 0.5, "color": [1, 1, 1, 1]}],
                                                      "attachment": [{"time": 1, "name": "s:open"},
                                                                     {"time": 1.5, "name": ""}]}}},
          "short": {"duration": 0.25, "bones": {"root": {"rotate": [{"time": 1, "angle": 9}]}}},
          "keys": {"slots": {"eye": {"color": [{"time": 0, "color": [1, 1, 1, 1]},
                                               {"time": 0.75, "color": [0, 0, 0, 1]}]}}}}})";
    std::string error;
    auto parsed = SkeletonData::Parse(text, error);
    ASSERT_NE(parsed, nullptr) << error;
    // Takes a document that is already parsed, the second way in. The loop below runs the same
    // checks on both results, so a difference between the two paths shows up as a failure.
    auto fromJson = SkeletonData::FromJson(nlohmann::json::parse(text), error);
    ASSERT_NE(fromJson, nullptr) << error;
    for (const SkeletonData* data : {parsed.get(), fromJson.get()}) {
        // Stops the test on a wrong count, since the lines below index the slots directly.
        ASSERT_EQ(data->slots.size(), 4u);
        EXPECT_EQ(data->slots[0].color, Color::White());
        EXPECT_EQ(data->slots[1].color, Color(1, 0.5f, 1, 0));  // 2 clamped to 1
        // Three numbers leave out the alpha, which then becomes 1.
        EXPECT_EQ(data->slots[2].color, Color(0.25f, 0.5f, 1, 1));
        // One name each, shared by the slots and keys that use it; "" is none.
        EXPECT_EQ(data->attachmentNames, (std::vector<std::string>{"s:body", "s:mouth", "s:open"}));
        // The names are stored in order of first use: "s:body" is 0 and "s:mouth" is 1. This slot
        // names "s:body" again, so it gets the existing 0 and adds no entry.
        EXPECT_EQ(data->slots[2].attachmentIndex, 0);
        EXPECT_EQ(data->slots[3].attachmentIndex, -1);
        const auto& keys = data->FindAnimation("held")->attachmentTimelines.at(0).keys;
        // "s:open" first appears in an animation key, after the two names the slots brought in, so
        // its index is 2.
        EXPECT_EQ(keys.at(0).index, 2);
        // A key with an empty name gets -1, the same mark as a slot without an attachment, so code
        // that follows an index must check for it first.
        EXPECT_EQ(keys.at(1).index, -1);
        EXPECT_FLOAT_EQ(data->FindAnimation("held")->duration, 2.0f);    // past its keys
        EXPECT_FLOAT_EQ(data->FindAnimation("short")->duration, 0.25f);  // before its key
        EXPECT_FLOAT_EQ(data->FindAnimation("keys")->duration, 0.75f);   // a colour key counts
    }
}

// One document holds seven loose ends, each worth one log line. One causes another: the slot
// "tail" is dropped because its bone does not exist, so the animation's timeline for that slot
// then finds no slot either.
TEST(SkeletonParse, NamesThatPointNowhereAreLoggedAndSkipped) {
    LogCapture log;
    std::string error;
    auto data = SkeletonData::Parse(R"({
        "boneCount": -2, "slotCount": 5,
        "bones": [{"name": "root"}, {"name": "arm", "parent": "body", "x": 2}],
        "slots": [{"name": "hand", "bone": "arm"}, {"name": "tail", "bone": "tail"}],
        "animations": {"wave": {
            "bones": {"arm": {"rotate": [{"time": 0.5, "angle": 10}]}, "leg": {"rotate": []}},
            "slots": {"tail": {"attachment": [{"time": 0, "name": "t"}]},
                      "fin": {"color": [{"time": 0, "color": [1, 1, 1, 1]}]}}}}})",
                                    error, "assets/sprite/fish:fish");
    ASSERT_NE(data, nullptr) << error;
    ASSERT_EQ(data->bones.size(), 2u);
    // The parent "body" does not exist, so "arm" stays as a bone without a parent, marked -1, and
    // keeps its own x.
    EXPECT_EQ(data->bones[1].parent, -1);
    EXPECT_FLOAT_EQ(data->bones[1].x, 2.0f);
    ASSERT_EQ(data->slots.size(), 1u);
    EXPECT_EQ(data->slots[0].name, "hand");
    const SkeletonAnimationData* wave = data->FindAnimation("wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->boneTimelines.size(), 1u);
    EXPECT_TRUE(wave->attachmentTimelines.empty());
    EXPECT_TRUE(wave->colorTimelines.empty());
    // The length comes from the arm's key at 0.5, the one key left once the stray timelines are
    // skipped.
    EXPECT_FLOAT_EQ(wave->duration, 0.5f);
    // The document lists two slots but the message says "found 1", so the count is compared after
    // the slot with the missing bone has been dropped.
    for (const char* line :
         {"no parent bone \"body\"", "no bone \"tail\"", "no bone \"leg\"", "no slot \"tail\"",
          "no slot \"fin\"", "\"boneCount\" is not a count", "\"slotCount\" says 5, found 1"})
        EXPECT_TRUE(log.Contains(line)) << line;
    // Each line says which skeleton it is about.
    ASSERT_EQ(log.lines.size(), 7u);
    // rfind with position 0 can match just at the start, which makes this a prefix test. The name
    // in the prefix is the third argument given to Parse above.
    for (const auto& l : log.lines)
        EXPECT_EQ(l.message.rfind("Skeleton assets/sprite/fish:fish: ", 0), 0u) << l.message;
}

// Draw orders beyond an int keep their end of the order, with one warning each.
TEST(SkeletonParse, DrawOrdersBeyondAnIntKeepTheirEnd) {
    LogCapture log;
    std::string error;
    auto data = SkeletonData::Parse(R"({"bones": [{"name": "root"}], "slots": [
        {"name": "front", "bone": "root", "order": 1e10},
        {"name": "back", "bone": "root", "order": -1e10},
        {"name": "middle", "bone": "root", "order": 2.7},
        {"name": "listed", "bone": "root"}]})",
                                    error);
    ASSERT_NE(data, nullptr) << error;
    ASSERT_EQ(data->slots.size(), 4u);
    // 1e10 is above the largest int, 2147483647, so it is clamped there and still sorts after
    // ordinary orders; -1e10 goes to the smallest int in the same way.
    EXPECT_EQ(data->slots[0].order, std::numeric_limits<int>::max());
    EXPECT_EQ(data->slots[1].order, std::numeric_limits<int>::min());
    // The fraction is cut off, not rounded: 2.7 gives 2. No warning is logged for it, as the count
    // of two lines below shows.
    EXPECT_EQ(data->slots[2].order, 2);
    // Without an "order" the slot gets 3, its place in the list counted from zero.
    EXPECT_EQ(data->slots[3].order, 3);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.Contains("slots[0]: \"order\" 1e+10"));
}

// Applies one animation per curve type between the keys 0 and 100 degrees, then one with scale and
// translate keys. The curve belongs to the key that starts a stretch, so it shapes the way to the
// following key.
TEST(SkeletonPose, SteppedLinearAndCurvedKeys) {
    std::string error;
    auto data = SkeletonData::Parse(R"({"bones": [{"name": "b", "rotation": 5, "scaleX": 2}],
        "animations": {
          "linear":  {"bones": {"b": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 100}]}}},
          "stepped": {"bones": {"b": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 1, "angle": 100}]}}},
          "smooth":  {"bones": {"b": {"rotate": [{"time": 0, "angle": 0, "curve": "smooth"}, {"time": 1, "angle": 100}]}}},
          "bezier":  {"bones": {"b": {"rotate": [{"time": 0, "angle": 0, "curve": [0, 1, 0, 1]}, {"time": 1, "angle": 100}]}}},
          "ease":    {"bones": {"b": {"rotate": [{"time": 0, "angle": 0, "curve": [0.42, 0, 0.58, 1]}, {"time": 1, "angle": 100}]}}},
          "grow":    {"bones": {"b": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 3, "y": 2}],
                                      "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 4, "y": -2}]}}}}})",
                                    error);
    ASSERT_NE(data, nullptr) << error;
    struct Case {
        const char* animation;
        float time;
        float rotation;  // setup 5 plus the keyed angle
    };
    // With the setup rotation of 5, linear at 0.25 gives 5 + 25 = 30. Smooth follows 3t² - 2t³,
    // which at 0.25 is 0.1875 - 0.03125 = 0.15625, so 5 + 15.625 = 20.625. The stepped rows show
    // that a key takes over at its own time: 0.99 still holds the first angle, 1.0 already has the
    // second.
    const Case cases[] = {
        {"linear", 0.25f, 30.0f},
        {"linear", 2.0f, 105.0f},  // held past the last key
        {"stepped", 0.99f, 5.0f},
        {"stepped", 1.0f, 105.0f},
        {"smooth", 0.25f, 20.625f},
        {"smooth", 0.5f, 55.0f},
        // Controls at (0, 1): x = s^3 and y = 1 - (1 - s)^3, so at x = 0.1 the value is 0.846.
        {"bezier", 0.1f, 89.6f},
        {"ease", 0.5f, 55.0f},
        {"ease", 0.25f, 5.0f + 12.9f},  // the common ease-in-out: 0.129 at a quarter
    };
    Skeleton skeleton(data);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.time));
        // One skeleton serves the whole table, so it is put back to the setup pose first; a row's
        // result then cannot depend on the row before.
        skeleton.SetToSetupPose();
        skeleton.Apply(*data->FindAnimation(c.animation), c.time);
        // Half a degree leaves room for a curve that is solved approximately and for the rounded
        // figures in the table, yet still tells the curve types apart: at 0.25 linear is 30 and
        // smooth 20.625.
        EXPECT_NEAR(skeleton.bones()[0].rotation, c.rotation, 0.5f);
    }
    skeleton.SetToSetupPose();
    // Half way, the keys give scale (2, 1.5) and translation (2, -1). The bone sets no scaleY, x
    // or y of its own, and the results 1.5, 2 and -1 match defaults of 1 for the scale and 0 for
    // the position.
    skeleton.Apply(*data->FindAnimation("grow"), 0.5f);
    EXPECT_FLOAT_EQ(skeleton.bones()[0].scaleX, 4.0f);  // setup 2 times keyed 2
    EXPECT_FLOAT_EQ(skeleton.bones()[0].scaleY, 1.5f);
    EXPECT_FLOAT_EQ(skeleton.bones()[0].x, 2.0f);
    EXPECT_FLOAT_EQ(skeleton.bones()[0].y, -1.0f);
}

// The first slot starts with alpha 0 and is shown by a key. Were keyed colours multiplied into the
// setup colour, as scales are, its alpha would stay 0 at every time.
TEST(SkeletonPose, ColourKeysReplaceTheSetupColourAndHold) {
    std::string error;
    auto data = SkeletonData::Parse(R"({"bones": [{"name": "b"}],
        "slots": [{"name": "hidden", "bone": "b", "color": [1, 1, 1, 0]},
                  {"name": "tinted", "bone": "b", "color": [1, 0, 0, 1]}],
        "animations": {"show": {"slots": {
          "hidden": {"color": [{"time": 0, "color": [1, 1, 1, 0], "curve": "stepped"},
                               {"time": 0.5, "color": [1, 1, 1, 1], "curve": "smooth"},
                               {"time": 1.5, "color": [0, 0.5, 1, 0.5]}]}}}}})",
                                    error);
    ASSERT_NE(data, nullptr) << error;
    struct Case {
        float time;
        Color hidden;
    };
    // Time 1.0 lies half way between the keys at 0.5 and 1.5, so each channel is the mean of the
    // two: red (1 + 0) / 2 = 0.5, green (1 + 0.5) / 2 = 0.75, blue 1 and alpha 0.75.
    const Case cases[] = {
        {-1.0f, {1, 1, 1, 0}},            // before the first key: held at it
        {0.49f, {1, 1, 1, 0}},            // stepped
        {0.5f, {1, 1, 1, 1}},             // shown by a key, though hidden in the setup pose
        {1.0f, {0.5f, 0.75f, 1, 0.75f}},  // smooth at half way is half way
        {3.0f, {0, 0.5f, 1, 0.5f}},       // held after the last
    };
    Skeleton skeleton(data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        skeleton.SetToSetupPose();
        skeleton.Apply(*data->FindAnimation("show"), c.time);
        // Colours are indexed like the slots in the document: 0 is "hidden" and 1 is "tinted".
        const Color& got = skeleton.colors()[0];
        EXPECT_NEAR(got.r, c.hidden.r, 1e-5f);
        EXPECT_NEAR(got.g, c.hidden.g, 1e-5f);
        EXPECT_NEAR(got.b, c.hidden.b, 1e-5f);
        EXPECT_NEAR(got.a, c.hidden.a, 1e-5f);
        EXPECT_EQ(skeleton.colors()[1], Color(1, 0, 0, 1));  // not keyed: its setup colour
    }
    // The last row left the slot at (0, 0.5, 1, 0.5), so this shows that the reset restores slot
    // colours as well as bones.
    skeleton.SetToSetupPose();
    EXPECT_EQ(skeleton.colors()[0], Color(1, 1, 1, 0));
}
