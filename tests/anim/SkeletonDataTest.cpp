/*
 * Checks how skeleton JSON becomes bones, slots and animations, and how those animations then pose
 * a skeleton. The parsing tests hand a literal document to SkeletonData::Parse and read the
 * returned pointer, the error text and the lines caught by a LogCapture. Malformed documents give
 * a null pointer and an error, while unresolved names, wrong counts and oversized orders still
 * load and leave log lines. The pose test parses once, then resets one skeleton and applies an
 * animation before each group of readings.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/anim/Skeleton.h"
#include "platform/anim/SkeletonData.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::LogCapture;

// Each case checks two results of Parse: whether data came back, and whether the error contains
// the expected fragment. Matching a fragment leaves the wording around it free to change.
TEST(SkeletonParse, GoodAndBadDocuments) {
    struct Case {
        const char* json;
        bool loads;
        const char* inError;  // for the refused ones
    };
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Declared inside the loop, so a message left by one case cannot satisfy the next.
        std::string error;
        auto data = SkeletonData::Parse(c.json, error);
        EXPECT_EQ(data != nullptr, c.loads);
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
    }
}

// An unresolved name costs the item that uses it, not the document. The bone arm stays, with
// parent -1 and its x of 2, though body does not exist. The slot tail is dropped because its bone
// is unknown, and so the attachment timeline for slot tail has nothing to attach to.
TEST(SkeletonParse, NamesThatPointNowhereAreLoggedAndSkipped) {
    LogCapture log;
    std::string error;
    auto data = SkeletonData::Parse(R"({
        "boneCount": -2, "slotCount": 5,
        "bones": [{"name": "root"}, {"name": "arm", "parent": "body", "x": 2}],
        "slots": [{"name": "hand", "bone": "arm"}, {"name": "tail", "bone": "tail"}],
        "animations": {"wave": {
            "bones": {"arm": {"rotate": [{"time": 0.5, "angle": 10}]}, "leg": {"rotate": []}},
            "slots": {"tail": {"attachment": [{"time": 0, "name": "t"}]}}}}})",
                                    error);
    ASSERT_NE(data, nullptr) << error;
    ASSERT_EQ(data->bones.size(), 2u);
    EXPECT_EQ(data->bones[1].parent, -1);
    EXPECT_FLOAT_EQ(data->bones[1].x, 2.0f);
    ASSERT_EQ(data->slots.size(), 1u);
    EXPECT_EQ(data->slots[0].name, "hand");
    const SkeletonAnimationData* wave = data->FindAnimation("wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->boneTimelines.size(), 1u);
    EXPECT_TRUE(wave->attachmentTimelines.empty());
    // The time of the one key that survives, arm's at 0.5.
    EXPECT_FLOAT_EQ(wave->duration, 0.5f);
    // Parse succeeds here, so the log is where these faults show. The slot count is compared after
    // skipping: two are listed, tail is dropped, hence "found 1".
    for (const char* line :
         {"no parent bone \"body\"", "no bone \"tail\"", "no bone \"leg\"", "no slot \"tail\"",
          "\"boneCount\" is not a count", "\"slotCount\" says 5, found 1"})
        EXPECT_TRUE(log.Contains(line)) << line;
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
    EXPECT_EQ(data->slots[0].order, std::numeric_limits<int>::max());
    EXPECT_EQ(data->slots[1].order, std::numeric_limits<int>::min());
    // The fraction is cut off, not rounded: rounding 2.7 would give 3.
    EXPECT_EQ(data->slots[2].order, 2);
    // With no order given, a slot takes its place in the list, counted from 0.
    EXPECT_EQ(data->slots[3].order, 3);
    // Just the two clamped orders warn; cutting 2.7 and filling in a missing order are silent.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.Contains("slots[0]: \"order\" 1e+10"));
}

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
    // The smooth values agree with 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625, so
    // 15.625 of the keyed 100, plus the setup 5.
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
        // The skeleton is shared by the cases, so each must start again from the setup rotation of
        // 5.
        skeleton.SetToSetupPose();
        skeleton.Apply(*data->FindAnimation(c.animation), c.time);
        // Half a unit leaves room for an approximate curve solver yet still tells the curves
        // apart: at a quarter, ease gives 17.9, smooth 20.6 and linear 30.
        EXPECT_NEAR(skeleton.bones()[0].rotation, c.rotation, 0.5f);
    }
    skeleton.SetToSetupPose();
    // Halfway, the keyed scale is (2, 1.5) and the translation (2, -1). Scale multiplies the setup
    // value, where rotation adds to it.
    skeleton.Apply(*data->FindAnimation("grow"), 0.5f);
    EXPECT_FLOAT_EQ(skeleton.bones()[0].scaleX, 4.0f);  // setup 2 times keyed 2
    EXPECT_FLOAT_EQ(skeleton.bones()[0].scaleY, 1.5f);
    EXPECT_FLOAT_EQ(skeleton.bones()[0].x, 2.0f);
    EXPECT_FLOAT_EQ(skeleton.bones()[0].y, -1.0f);
}
