#include "platform/anim/SkeletonAsset.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assets/ArchiveTestFiles.h"
#include "platform/assets/Archive.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::LogCapture;

namespace {

std::string Fixture() {
    std::ifstream in(std::string(PLINKY_SOURCE_DIR) + "/tests/anim/fixtures/figure.json");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

nlohmann::json Asset(const char* name, const char* type) {
    return {{"name", name}, {"type", type}, {"entry", std::string(type) + "/" + name + ".json"}};
}

}  // namespace

// A sheet archive's skeletons: parsed with the rest of its JSON when it opens, made into
// skeleton data when asked, and each fault given back in words for the caller's one line.
TEST(SkeletonAsset, FromASheetArchive) {
    ArchiveTestFiles files;
    nlohmann::json index = {{"format", 1},
                            {"assets",
                             {Asset("figure", "skeleton"), Asset("broken", "skeleton"),
                              Asset("wrong", "skeleton"), Asset("hen", "data")}}};
    const std::string path =
        files.WriteZip("figsheet", {{"index.json", index.dump()},
                                    {"skeleton/figure.json", Fixture()},
                                    {"skeleton/broken.json", R"({"bones": [)"},
                                    {"skeleton/wrong.json", R"({"bones": [{"name": 7}]})"},
                                    {"data/hen.json", R"({"bones": []})"}});
    std::vector<std::string> parsedAtOpen;
    Archive::SetWorkHook([&](std::string_view step, std::string_view, std::string_view asset) {
        if (step == "json") parsedAtOpen.emplace_back(asset);
    });
    std::string error;
    auto archive = Archive::OpenFile(path, error);
    Archive::SetWorkHook(nullptr);
    ASSERT_TRUE(archive) << error;
    EXPECT_EQ(parsedAtOpen, (std::vector<std::string>{"figure", "broken", "wrong", "hen"}));

    struct Case {
        const char* name;
        bool loads;
        const char* inError;  // empty: nothing to say, the caller names the missing reference
    };
    const Case cases[] = {
        {"figure", true, ""},
        {"nobody", false, ""},
        {"broken", false, "not valid JSON"},
        {"wrong", false, "bones[0]: \"name\" is not a string"},
        {"hen", false, "asset \"hen\" is of type \"data\", not a skeleton"},
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        error.clear();
        auto data = LoadSkeletonAsset(*archive, c.name, "assets/sprite/figsheet:figure", error);
        EXPECT_EQ(data != nullptr, c.loads);
        if (*c.inError)
            EXPECT_NE(error.find(c.inError), std::string::npos) << error;
        else
            EXPECT_EQ(error, "");
        if (data) {
            EXPECT_EQ(data->bones.size(), 5u);
            EXPECT_EQ(data->slots[data->FindSlot("MouthOpen")].color, Color(1, 1, 1, 0));
            EXPECT_FLOAT_EQ(data->FindAnimation("pose1")->duration, 0.6f);
        }
    }
    // The archive logs nothing of its own for these: each fault is the caller's one line.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().message;
}
