// A rigged SVG with its .anim compiles to sprites plus a skeleton the engine reads, and layouts
// may only name skeletons a sheet makes.
#include <gtest/gtest.h>

#include <cctype>
#include <nlohmann/json.hpp>

#include "TestContent.h"
#include "ZipContents.h"
#include "assetc/BuildError.h"
#include "assetc/Builder.h"
#include "platform/anim/SkeletonData.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Builds the rig fixture once, then opens the finished archives and checks their JSON, while
// altered copies of the same content must fail to compile. The suite setup fills out_ and work_,
// and the tests after it only read from there, so they do not depend on each other's order.
// Index() and Skeleton() unzip and parse again on each call, and one test hands that JSON on to
// the engine's own parser. The failing cases call Compile on a scratch copy and search the
// BuildError text for the expected reason.
class SkeletonBuildTest : public ::testing::Test {
  protected:
    // Static because GoogleTest makes a new fixture object for each test, while the one build has
    // to outlast them all.
    static inline fs::path out_, work_;

    static void SetUpTestSuite() {
        fs::path root = TestContent::Scratch("rig");
        out_ = root / "out";
        work_ = root / "work";
        Assetc::Builder::Build({TestContent::Rig(), out_, work_});
    }
    static void TearDownTestSuite() { TestContent::RemoveScratch(); }

    static json Index() {
        return json::parse(ZipContents(out_ / "assets/sprite/figure").Text("index.json"));
    }

    // Returns a temporary, so callers copy the part they want into a json value; a reference into
    // Skeleton()["bones"] would dangle after the statement.
    static json Skeleton() {
        ZipContents zip(out_ / "assets/sprite/figure");
        return json::parse(zip.Text("skeleton/figure.json"));
    }

    // The result refers into `list`, which must outlive it.
    static const json& Named(const json& list, const std::string& name) {
        for (const json& item : list)
            if (item["name"] == name) return item;
        // A shared null value gives a failed search something valid to refer to; the caller's
        // is_object() check then fails cleanly.
        static const json none;
        return none;
    }
};

TEST_F(SkeletonBuildTest, SheetHoldsTheSpritesAndTheSkeleton) {
    json index = Index();
    const json& skeleton = Named(index["assets"], "figure");
    ASSERT_TRUE(skeleton.is_object());
    EXPECT_EQ(skeleton["type"], "skeleton");
    EXPECT_EQ(skeleton["entry"], "skeleton/figure.json");
    // Names are gathered over every atlas in the index, so the check holds however the packer
    // spreads sprites over pages.
    std::set<std::string> sprites;
    for (const json& a : index["assets"])
        if (a["type"] == "atlas")
            for (const json& s : a["sprites"])
                sprites.insert(s["name"].get<std::string>());
    // A paintless joint is a bone without a sprite.
    EXPECT_EQ(sprites, (std::set<std::string>{"figure", "Body", "ArmBack", "Head", "MouthOpen",
                                              "ArmFront"}));
    // The work folder keeps the unpacked results too, one JSON under skeletons and one under
    // scenes for the same SVG.
    EXPECT_TRUE(fs::is_regular_file(work_ / "skeletons/figure/figure.json"));
    EXPECT_TRUE(fs::is_regular_file(work_ / "scenes/figure/figure.json"));
}

TEST_F(SkeletonBuildTest, BonesStandAtTheirPivotsInUnitsWithYUp) {
    // One unit is 100 px, and y is negated because the page counts downwards. ArmBack under Body:
    // x = (150 - 200) / 100 = -0.5, y = (300 - 220) / 100 = 0.8. Joint lies below Body's pivot, so
    // its y is (300 - 360) / 100 = -0.6.
    struct Case {
        const char* name;
        const char* parent;  // "" for the root
        double x, y;         // from the parent's pivot
    };
    // Pivots in px: root (200, 380), Body (200, 300), ArmBack (150, 220), Head (200, 190) under a
    // translate, MouthOpen (200, 165), ArmFront (250, 220), Joint (200, 360).
    const Case cases[] = {
        {"figure", "", 0, 0},       {"Body", "figure", 0, 0.8},     {"ArmBack", "Body", -0.5, 0.8},
        {"Head", "Body", 0, 1.1},   {"MouthOpen", "Head", 0, 0.25}, {"ArmFront", "Body", 0.5, 0.8},
        {"Joint", "Body", 0, -0.6},
    };
    json bones = Skeleton()["bones"];
    // Stops here on a wrong count, since the loop indexes bones by the position in cases.
    ASSERT_EQ(bones.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const json& b = bones[i];  // document order: every parent before its children
        EXPECT_EQ(b["name"], c.name);
        if (*c.parent)
            EXPECT_EQ(b["parent"], c.parent);
        else
            EXPECT_FALSE(b.contains("parent"));
        EXPECT_NEAR(b["x"].get<double>(), c.x, 1e-9);
        EXPECT_NEAR(b["y"].get<double>(), c.y, 1e-9);
        // Setup bones carry position only: even Head, which sits under a translate, has it folded
        // into x and y.
        EXPECT_EQ(b["rotation"], 0);
        EXPECT_EQ(b["scaleX"], 1);
        EXPECT_EQ(b["scaleY"], 1);
    }
}

TEST_F(SkeletonBuildTest, SlotsStackByFirstOwnPaintAndHiddenOnesStartClear) {
    json slots = Skeleton()["slots"];
    // Body holds ArmBack before its torso, so the back arm's slot comes first.
    const std::vector<std::string> order = {"figure",    "ArmBack",  "Body", "Head",
                                            "MouthOpen", "ArmFront", "Joint"};
    ASSERT_EQ(slots.size(), order.size());
    // Three things must agree for each slot: its place in the array, its `order` value, and the
    // bone of the same name.
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        const json& s = slots[i];
        EXPECT_EQ(s["name"], order[i]);
        EXPECT_EQ(s["bone"], order[i]);
        EXPECT_EQ(s["order"], i);
        // Joint paints nothing, so it keeps a slot but has no sprite to attach; the key is left
        // out rather than set to an empty string.
        if (order[i] == "Joint")
            EXPECT_FALSE(s.contains("attachment"));
        else
            EXPECT_EQ(s["attachment"], "assets/sprite/figure:" + order[i]);
        // Hidden means alpha 0 with the tint still white, so a key that sets the alpha to 1 shows
        // the mouth in its own colours.
        const double alpha = order[i] == "MouthOpen" ? 0 : 1;
        EXPECT_EQ(s["color"], json({1, 1, 1, alpha}));
    }
}

TEST_F(SkeletonBuildTest, KeysTurnIntoEngineUnitsAndCurves) {
    json anims = Skeleton()["animations"];
    const json& arm = anims["wave"]["bones"]["ArmFront"]["rotate"];
    ASSERT_EQ(arm.size(), 3u);
    // -90 clockwise in the SVG is 90 anticlockwise.
    EXPECT_EQ(arm[1], json({{"time", 0.5}, {"angle", 90.0}, {"curve", {0, 0, 0.58, 1}}}));
    // A curve is written either as a word, as here, or as four numbers, as in the key above; both
    // forms must survive the build.
    EXPECT_EQ(arm[0]["curve"], "smooth");
    EXPECT_FALSE(arm[2].contains("curve"));  // linear is the default
    const json& body = anims["wave"]["bones"]["Body"];
    EXPECT_EQ(body["translate"][0]["curve"], "stepped");
    // 10 px up the page is 0.1 units up.
    EXPECT_EQ(body["translate"][1], json({{"time", 0.5}, {"x", 0.0}, {"y", 0.1}}));
    EXPECT_EQ(body["scale"][0]["curve"], json({0.2, 0.0, 0.8, 1.0}));
    EXPECT_EQ(body["scale"][1], json({{"time", 1.0}, {"x", 1.1}, {"y", 0.9}}));
    EXPECT_EQ(anims["wave"]["duration"], 1.0);

    const json& talk = anims["talk"];
    EXPECT_EQ(talk["duration"], 2.0);
    // Only slots are keyed: a root turn of 0 at the given 2 s carries the length.
    EXPECT_EQ(talk["bones"], json({{"figure", {{"rotate", {{{"time", 2.0}, {"angle", 0.0}}}}}}}));
    const json& head = talk["slots"]["Head"]["color"];
    ASSERT_EQ(head.size(), 2u);
    EXPECT_EQ(head[1]["curve"], json({0.42, 0, 1, 1}));
    // The alpha is a byte fraction, 128 / 255 or about 0.502, so it is compared with a tolerance.
    EXPECT_NEAR(head[1]["color"][3].get<double>(), 128 / 255.0, 1e-6);
    EXPECT_EQ(head[1]["color"][1], 0.0);
    // A colour key after the last bone key: the head's turn holds on to it.
    const json& bow = anims["bow"]["bones"]["Head"]["rotate"];
    ASSERT_EQ(bow.size(), 3u);
    // This last key is added by the build: it repeats the turn at the time of the colour key, so
    // the bone keys also last the full 1.5 s.
    EXPECT_EQ(bow[2], json({{"time", 1.5}, {"angle", -10.0}}));
    EXPECT_EQ(anims["bow"]["duration"], 1.5);

    const json& mouth = talk["slots"]["MouthOpen"]["color"];
    ASSERT_EQ(mouth.size(), 3u);
    EXPECT_EQ(mouth[0],
              json({{"time", 0.0}, {"color", {1.0, 1.0, 1.0, 0.0}}, {"curve", "stepped"}}));
    EXPECT_EQ(mouth[1]["color"], json({1.0, 1.0, 1.0, 1.0}));
}

// Feeds the built JSON to the runtime's reader, so a change of format on either side alone shows
// up here.
TEST_F(SkeletonBuildTest, TheEngineReadsTheSkeleton) {
    std::string error;
    auto data = Engine::SkeletonData::Parse(Skeleton().dump(), error);
    ASSERT_TRUE(data) << error;
    ASSERT_EQ(data->bones.size(), 7u);
    // `parent` is an index into bones, the same kind of number FindBone gives, so the two can be
    // compared directly.
    EXPECT_EQ(data->bones[data->FindBone("MouthOpen")].parent, data->FindBone("Head"));
    ASSERT_EQ(data->slots.size(), 7u);
    EXPECT_EQ(data->slots[data->FindSlot("ArmBack")].order, 1);
    const Engine::SkeletonAnimationData* wave = data->FindAnimation("wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave->duration, 1.0f);
    // ArmFront's rotate and Body's translate and scale make three: a bone has one timeline for
    // each property that is keyed.
    EXPECT_EQ(wave->boneTimelines.size(), 3u);
    const Engine::SkeletonAnimationData* talk = data->FindAnimation("talk");
    ASSERT_NE(talk, nullptr);
    EXPECT_FLOAT_EQ(talk->duration, 2.0f);
    ASSERT_NE(data->FindAnimation("bow"), nullptr);
    EXPECT_FLOAT_EQ(data->FindAnimation("bow")->duration, 1.5f);
}

TEST_F(SkeletonBuildTest, LayoutDependsOnTheSheetOfItsSkeleton) {
    ZipContents zip(out_ / "StreamingAssets");
    json index = json::parse(zip.Text("index.json"));
    // The first asset of the StreamingAssets index is the manifest, and its entry is the path to
    // read inside the same zip.
    json manifest = json::parse(zip.Text(index["assets"][0]["entry"]));
    // Maps an archive to the archives it needs. The stage layout names a skeleton in the figure
    // sheet, so that sheet must be its one dependency.
    EXPECT_EQ(manifest["archives"]["prefabs/ui/stage"], json({"assets/sprite/figure"}));
}

TEST_F(SkeletonBuildTest, BuildingAgainGivesTheSameBytes) {
    fs::path other = TestContent::Scratch("rig-again");
    // The output folder is called "data" here and "out" in the suite's build, so a path leaking
    // into an archive would also break the match.
    Assetc::Builder::Build({TestContent::Rig(), other / "data", other / "work"});
    for (const char* archive : {"assets/sprite/figure", "prefabs/ui/stage", "StreamingAssets"})
        EXPECT_EQ(Assetc::FileIo::Read(out_ / archive),
                  Assetc::FileIo::Read(other / "data" / archive))
            << archive;
}

struct BrokenRig {
    const char* label;
    const char* file;  // relative to content/
    const char* text;
    const char* expected;  // the place and the reason
};

// Opening of a layout, up to the skeleton's value. The layout rows below supply the rest: the name
// without its opening quote, then the closing quote and brackets.
constexpr const char* kLayoutStart =
    "{\"name\": \"Stage\", \"children\": [{\"name\": \"P\", \"components\": "
    "[{\"type\": \"SkeletonAnimation\", \"skeleton\": ";

// In the .anim rows the number after the file name counts lines from 1: "turn 0 4" is the third
// line of its text, hence figure.anim:3.
const BrokenRig kBroken[] = {
    {"layout names a missing skeleton", "layouts/stage.json", "assets/sprite/figure:nobody\"}]}]}",
     "children[0].components[0].skeleton names skeleton"},
    {"layout names a sprite as a skeleton", "layouts/stage.json",
     "assets/sprite/figure:Head\"}]}]}", "figure:Head\", which no sprite sheet makes"},
    {"layout names a sheet that is not there", "layouts/stage.json",
     "assets/sprite/nosheet:figure\"}]}]}", "nosheet:figure"},
    {"layout skeleton without its sheet", "layouts/stage.json", "figure\"}]}]}",
     "names skeleton \"figure\""},
    {"anim without its SVG", "sprites/figure/lonely.anim", "anim a\n", "lonely.anim: has no .svg"},
    {"other file in a sheet", "sprites/figure/notes.txt", "hello", "not an .svg or .anim file"},
    {"broken anim", "sprites/figure/figure.anim", "anim a\nbone Body\nturn 0 4\n",
     "figure.anim:3: unknown word \"turn\""},
    {"anim naming a group of another file", "sprites/figure/figure.anim", "anim a\nbone Crab\n",
     "figure.anim:2: unknown bone"},
};

class BrokenRigTest : public ::testing::TestWithParam<BrokenRig> {
  protected:
    static void TearDownTestSuite() { TestContent::RemoveScratch(); }
};

// Each case starts from a fresh copy of the good rig, so the one file written is the only possible
// cause of the fault.
TEST_P(BrokenRigTest, StopsTheBuildNamingThePlace) {
    const BrokenRig& c = GetParam();
    fs::path content = TestContent::CopyOf(TestContent::Rig(), "broken-rig");
    std::string text = c.text;
    // Adds the missing opening quote. The parentheses make a std::string first; two bare char
    // pointers could not be added. The first row becomes "skeleton": "assets/sprite/figure:nobody"
    // and then the closing brackets.
    if (std::string(c.file) == "layouts/stage.json") text = kLayoutStart + ("\"" + text);
    // Replaces a file of the fixture or adds a new one, such as lonely.anim, depending on the row.
    TestContent::WriteText(content / c.file, text);
    try {
        Assetc::Builder::Compile(content);
        FAIL() << "the build passed";
    } catch (const Assetc::BuildError& e) {
        std::string message = e.what();
        // Only the last part of the path is required, so the message may give the file with or
        // without its folders.
        EXPECT_NE(message.find(fs::path(c.file).filename().string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// labels must still differ once other characters become underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenRigTest, ::testing::ValuesIn(kBroken), [](const auto& info) {
    std::string name = info.param.label;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(SkeletonNamesTest, FaultsOfTheRigItselfStopTheBuild) {
    struct Case {
        const char* stem;
        const char* svg;
        const char* expected;
    };
    const Case cases[] = {
        // The root bone is named after the file.
        {"Cap",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
         "<g id=\"Cap\"><rect width=\"10\" height=\"10\"/></g></svg>",
         "has the file's name"},
        // The skeleton's asset would share its name with an atlas page.
        {"page0",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
         "<rect width=\"10\" height=\"10\"/></svg>",
         "cannot join the sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        // CopyOf empties the scratch folder first, so the Cap files are gone when the page0 case
        // runs.
        fs::path content = TestContent::CopyOf(TestContent::Rig(), "rig-names");
        fs::path sheet = content / "sprites/figure";
        TestContent::WriteText(sheet / (std::string(c.stem) + ".svg"), c.svg);
        // The .anim with the same stem is what has the SVG built as a skeleton, which both faults
        // depend on.
        TestContent::WriteText(sheet / (std::string(c.stem) + ".anim"), "anim a\n");
        try {
            Assetc::Builder::Compile(content);
            // Records the failure without leaving the test, so the remaining case and the clean-up
            // still run.
            ADD_FAILURE() << "the build passed";
        } catch (const Assetc::BuildError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    TestContent::RemoveScratch();
}

}  // namespace
