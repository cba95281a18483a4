#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "platform/anim/AnimComponents.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonData.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Layout.h"
#include "platform/assets/LayoutAsset.h"
#include "platform/assets/LayoutContext.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/CountingNew.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::LogCapture;
using TestSupport::TestEngine;

namespace {

constexpr const char* kFigure = "assets/sprite/figsheet:figure";

std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(PLINKY_SOURCE_DIR) + "/tests/anim/fixtures/" + name);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One object "Anim" carrying the component, under the layout's top object.
std::string LayoutWith(const std::string& component) {
    return R"({"name": "View", "children": [{"name": "Anim", "components": [)" + component + "]}]}";
}

std::string Figure(const char* ref, const char* animation = "standby1") {
    std::string c = std::string(R"({"type": "SkeletonAnimation", "skeleton": ")") + ref + "\"";
    if (animation) c += std::string(R"(, "animation": ")") + animation + "\", \"loop\": true";
    return c + "}";
}

// Skeletons and sprites as the layout's archives would hand them over: by full reference, the
// skeletons parsed from their JSON when first asked.
struct FigureLayout : ::testing::Test {
    TestEngine engine;
    LogCapture log;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    std::map<std::string, std::string, std::less<>> skeletons;
    std::map<std::string, int, std::less<>> asked;  // resolver calls per reference
    std::unique_ptr<LayoutAsset> asset;

    void SetUp() override {
        RegisterAnimComponents(ComponentRegistry::Shared());
        for (const char* part : {"figure", "Body", "Head", "MouthOpen", "ArmFront"}) {
            auto s = std::make_shared<Sprite>();
            s->name = part;
            sprites[std::string("assets/sprite/figsheet:") + part] = s;
        }
        skeletons[kFigure] = ReadFixture("figure.json");
    }

    SceneObject* Build(const std::string& json) {
        LayoutContext ctx("prefabs/ui/figview",
                          [this](std::string_view ref) -> std::shared_ptr<const Sprite> {
                              auto it = sprites.find(ref);
                              return it == sprites.end() ? nullptr : it->second;
                          });
        ctx.resolveSkeleton = [this](std::string_view ref,
                                     std::string& error) -> std::shared_ptr<const SkeletonData> {
            ++asked[std::string(ref)];
            auto it = skeletons.find(ref);
            return it == skeletons.end() ? nullptr : SkeletonData::Parse(it->second, error, ref);
        };
        asset = Layout::Build(json, ctx);
        return asset ? asset->templateObject() : nullptr;
    }
    // A live copy of the template, as a view or a pool makes one.
    SceneObject* Spawn() { return SceneObject::Instantiate(*asset->templateObject()); }

    static SkeletonAnimation* FigureIn(SceneObject* view) {
        SceneObject* anim = view ? view->FindChild("Anim") : nullptr;
        return anim ? anim->GetComponent<SkeletonAnimation>() : nullptr;
    }
    static Vec3 Local(const SkeletonAnimation* fig, const char* bone) {
        return fig->FindBone(bone)->transform()->localPosition();
    }
    static float Turn(const SkeletonAnimation* fig, const char* bone) {
        return fig->FindBone(bone)->transform()->localEulerAngles().z;
    }
    static SpriteRenderer* Slot(const SkeletonAnimation* fig, const char* slot) {
        return fig->FindSlot(slot)->GetComponent<SpriteRenderer>();
    }
    int LinesWith(std::string_view text) const {
        int n = 0;
        for (const auto& l : log.lines)
            n += l.message.find(text) != std::string::npos;
        return n;
    }
};

void ExpectColor(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-3f);
    EXPECT_NEAR(got.g, want.g, 1e-3f);
    EXPECT_NEAR(got.b, want.b, 1e-3f);
    EXPECT_NEAR(got.a, want.a, 1e-3f);
}

}  // namespace

TEST_F(FigureLayout, PosesItsBonesFromDataThenTheQueuedIdleTakesOver) {
    ASSERT_NE(Build(LayoutWith(Figure(kFigure))), nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().message;
    SceneObject* view = Spawn();
    SkeletonAnimation* fig = FigureIn(view);
    ASSERT_NE(fig, nullptr);
    // Bones nest as the data says, under the object carrying the component.
    EXPECT_EQ(fig->FindBone("ArmFront"), view->FindChild("Anim/figure/Body/ArmFront"));
    EXPECT_EQ(Slot(fig, "Head")->sprite(), sprites["assets/sprite/figsheet:Head"]);
    EXPECT_EQ(fig->currentAnimationName(), "standby1");

    engine.Step(30);  // half way through the idle: the body up, the head tilted
    EXPECT_NEAR(Local(fig, "Body").y, 1.1f, 1e-3f);
    EXPECT_NEAR(Turn(fig, "Head"), -5.0f, 1e-2f);

    ASSERT_TRUE(fig->SetAnimation("pose1", false));
    ASSERT_TRUE(fig->AddAnimation("standby1", true, 0));
    engine.Step(18);  // 0.3 s: the arm is up; what the pose does not key is at the setup
    EXPECT_NEAR(Turn(fig, "ArmFront"), 90.0f, 0.1f);
    EXPECT_FLOAT_EQ(Local(fig, "Body").y, 1.0f);
    EXPECT_FLOAT_EQ(Turn(fig, "Head"), 0.0f);
    // The pose lasts its given 0.6 s, past its last key, holding the arm up.
    engine.Step(17);
    EXPECT_EQ(fig->currentAnimationName(), "pose1");
    EXPECT_NEAR(Turn(fig, "ArmFront"), 90.0f, 0.1f);
    engine.Step(1);
    EXPECT_EQ(fig->currentAnimationName(), "standby1");
    EXPECT_FLOAT_EQ(Turn(fig, "ArmFront"), 0.0f);
    engine.Step(90);  // the idle loops
    EXPECT_EQ(fig->currentAnimationName(), "standby1");
    EXPECT_NEAR(Local(fig, "Body").y, 1.1f, 1e-3f);
}

// Colour and alpha keys reach the slots' renderers; the figure's own tint multiplies them.
TEST_F(FigureLayout, ColourAndAlphaKeysReachTheRenderers) {
    ASSERT_NE(Build(LayoutWith(Figure(kFigure))), nullptr);
    SkeletonAnimation* fig = FigureIn(Spawn());
    ASSERT_NE(fig, nullptr);
    ExpectColor(Slot(fig, "MouthOpen")->color(), {1, 1, 1, 0});  // hidden in the setup pose
    fig->SetAnimation("pose1", false);
    fig->AddAnimation("standby1", true, 0);
    struct Case {
        int frames;  // more, since the last row
        Color mouth, body;
    };
    const Case cases[] = {
        {3, {1, 1, 1, 0}, {1, 0.9375f, 0.9375f, 1}},  // 0.05 s: the mouth's step holds
        {9, {1, 1, 1, 1}, {1, 0.75f, 0.75f, 1}},      // 0.2 s: shown; the body half reddened
        {20, {1, 1, 1, 1}, {1, 0.5f, 0.5f, 1}},       // 0.53 s: held after the last key
        {4, {1, 1, 1, 0}, {1, 1, 1, 1}},              // 0.6 s, the idle: the setup colours
    };
    int frame = 0;
    for (const auto& c : cases) {
        frame += c.frames;
        SCOPED_TRACE("frame " + std::to_string(frame));
        engine.Step(c.frames);
        ExpectColor(Slot(fig, "MouthOpen")->color(), c.mouth);
        ExpectColor(Slot(fig, "Body")->color(), c.body);
    }
    EXPECT_EQ(fig->currentAnimationName(), "standby1");
    fig->SetAnimation("pose1", false);
    fig->SetColor({1, 1, 1, 0.5f});
    engine.Step(12);
    ExpectColor(Slot(fig, "Body")->color(), {1, 0.75f, 0.75f, 0.5f});
    ExpectColor(Slot(fig, "MouthOpen")->color(), {1, 1, 1, 0.5f});
    ExpectColor(Slot(fig, "Head")->color(), {1, 1, 1, 0.5f});
}

// A pool clones its template: each copy's component drives the copy's own bones and slots.
TEST_F(FigureLayout, ClonesPoseTheirOwnBonesAndTheTemplateStaysAsBuilt) {
    SceneObject* tpl = Build(LayoutWith(Figure(kFigure)));
    ASSERT_NE(tpl, nullptr);
    SkeletonAnimation* tplFig = FigureIn(tpl);
    SceneObject* a = Spawn();
    SceneObject* b = Spawn();
    SkeletonAnimation* figA = FigureIn(a);
    SkeletonAnimation* figB = FigureIn(b);
    ASSERT_TRUE(figA && figB && figA != figB);
    for (const char* bone : {"figure", "Body", "Head", "MouthOpen", "ArmFront"}) {
        SCOPED_TRACE(bone);
        EXPECT_TRUE(figA->FindBone(bone)->transform()->IsChildOf(a->transform()));
        EXPECT_TRUE(figB->FindBone(bone)->transform()->IsChildOf(b->transform()));
        EXPECT_TRUE(figA->FindSlot(bone)->transform()->IsChildOf(a->transform()));
    }
    // Both copies share the one parsed skeleton.
    EXPECT_EQ(figA->skeleton().data(), tplFig->skeleton().data());

    figA->SetAnimation("pose1", false);
    engine.Step(18);
    EXPECT_NEAR(Turn(figA, "ArmFront"), 90.0f, 0.1f);
    ExpectColor(Slot(figA, "MouthOpen")->color(), {1, 1, 1, 1});
    EXPECT_FLOAT_EQ(Turn(figB, "ArmFront"), 0.0f);
    EXPECT_GT(Local(figB, "Body").y, 1.05f);  // B idles on
    EXPECT_EQ(figB->currentAnimationName(), "standby1");
    // The template never moved: setup pose, its track at its start.
    EXPECT_FLOAT_EQ(Local(tplFig, "Body").y, 1.0f);
    EXPECT_FLOAT_EQ(Turn(tplFig, "ArmFront"), 0.0f);
    ExpectColor(Slot(tplFig, "MouthOpen")->color(), {1, 1, 1, 0});
    EXPECT_EQ(tplFig->currentAnimationName(), "standby1");
    EXPECT_EQ(tplFig->trackTime(), 0.0);

    // A copy going leaves the others whole.
    DestroyImmediate(a);
    engine.Step(30);
    EXPECT_LT(Local(figB, "Body").y, 1.05f);
    SkeletonAnimation* figC = FigureIn(Spawn());
    ASSERT_NE(figC, nullptr);
    EXPECT_FLOAT_EQ(Turn(figC, "ArmFront"), 0.0f);
    EXPECT_EQ(figC->trackTime(), 0.0);
}

// Every fault is one line naming what and where, and the layout still builds with the
// component on its object.
TEST_F(FigureLayout, FaultsAreLoggedOnceAndTheFigureIsStillAdded) {
    skeletons["assets/sprite/figsheet:broken"] = "{";
    skeletons["assets/sprite/figsheet:wrongtypes"] =
        R"({"bones": [{"name": "figure", "x": "far"}]})";
    skeletons["assets/sprite/figsheet:badcolor"] =
        R"({"bones": [{"name": "figure"}], "slots": [{"name": "figure", "bone": "figure",
            "color": "red"}]})";
    // The rest of these still plays: "Body" moves.
    const std::string body =
        R"({"bones": [{"name": "figure"}, {"name": "Body", "parent": "figure"}],
        "slots": [{"name": "Body", "bone": "Body", "attachment": "assets/sprite/figsheet:Body"}],
        "animations": {"standby1": {)";
    const std::string moves =
        R"("Body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 1}]})";
    skeletons["assets/sprite/figsheet:straybone"] =
        body + R"("bones": {)" + moves + R"(, "Tail": {"rotate": [{"time": 0, "angle": 5}]}}}}})";
    skeletons["assets/sprite/figsheet:strayslot"] =
        body + R"("bones": {)" + moves +
        R"(}, "slots": {"Tail": {"color": [{"time": 0, "color": [1, 1, 1, 0]}]}}}}})";
    skeletons["assets/sprite/figsheet:ghosts"] =
        R"({"bones": [{"name": "figure"}, {"name": "Body", "parent": "figure"}],
            "slots": [{"name": "Body", "bone": "Body", "attachment": "assets/sprite/figsheet:Ghost1"},
                      {"name": "Tail", "bone": "Body", "attachment": "assets/sprite/figsheet:Ghost2"}],
            "animations": {"standby1": {"bones": {)" +
        moves + "}}}}";

    struct Case {
        const char* what;
        std::string component;
        const char* line;  // the one line the build logs
        bool loaded;       // the figure has its bones and plays
    };
    const Case cases[] = {
        {"no archive has it", Figure("assets/sprite/nowhere:figure"),
         "prefabs/ui/figview: children[0].components[0].skeleton: no skeleton "
         "\"assets/sprite/nowhere:figure\"; the figure is left empty",
         false},
        {"bad JSON", Figure("assets/sprite/figsheet:broken"),
         "skeleton \"assets/sprite/figsheet:broken\": skeleton is not valid JSON", false},
        {"a wrong type", Figure("assets/sprite/figsheet:wrongtypes"),
         "skeleton \"assets/sprite/figsheet:wrongtypes\": bones[0]: \"x\" is not a number", false},
        {"a bad colour", Figure("assets/sprite/figsheet:badcolor"),
         "slots[0].color is not [r, g, b] or [r, g, b, a]", false},
        {"a timeline's bone missing", Figure("assets/sprite/figsheet:straybone"),
         "Skeleton assets/sprite/figsheet:straybone: animation \"standby1\": no bone \"Tail\"",
         true},
        {"a timeline's slot missing", Figure("assets/sprite/figsheet:strayslot"),
         "Skeleton assets/sprite/figsheet:strayslot: animation \"standby1\": no slot \"Tail\"",
         true},
        {"sprites missing", Figure("assets/sprite/figsheet:ghosts"),
         "prefabs/ui/figview: children[0].components[0]: skeleton assets/sprite/figsheet:ghosts: "
         "no sprite \"assets/sprite/figsheet:Ghost1\" and 1 more",
         true},
        {"an animation it lacks", Figure(kFigure, "dance"),
         "prefabs/ui/figview: children[0].components[0]: skeleton assets/sprite/figsheet:figure: "
         "no animation \"dance\"",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.lines.clear();
        ASSERT_NE(Build(LayoutWith(c.component)), nullptr);
        SkeletonAnimation* fig = FigureIn(Spawn());
        ASSERT_NE(fig, nullptr);
        EXPECT_EQ(LinesWith(c.line), 1);
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(fig->FindBone("figure") != nullptr, c.loaded);
        const std::string playing = fig->currentAnimationName();
        // The app asking again and again is told once, and what plays goes on.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(fig->SetAnimation("pose7", false));
            EXPECT_FALSE(fig->AddAnimation("pose7", true, 0));
        }
        EXPECT_EQ(LinesWith("\"pose7\""), 1);
        EXPECT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(fig->currentAnimationName(), playing);
        engine.Step(30);
        if (c.loaded && playing == "standby1") {
            EXPECT_NEAR(Local(fig, "Body").y, 0.5f, 1e-3f);  // the rest of the idle plays
            EXPECT_GT(fig->trackTime(), 0.49);
        }
        if (!c.loaded) {
            EXPECT_EQ(fig->currentAnimationName(), "");
            EXPECT_EQ(fig->sceneObject()->childCount(), 0);
        }
    }
}

// A figure used by many objects of a layout is parsed once; so is a missing one reported.
TEST_F(FigureLayout, EachReferenceIsResolvedOncePerBuild) {
    const std::string layout = R"({"name": "View", "children": [
        {"name": "Anim", "components": [)" +
                               Figure(kFigure) + R"(]},
        {"name": "Two", "components": [)" +
                               Figure(kFigure, nullptr) + R"(],
         "children": [{"name": "Three", "components": [)" +
                               Figure(kFigure) + R"(]}]},
        {"name": "Lost", "components": [)" +
                               Figure("assets/sprite/nowhere:x") + R"(]},
        {"name": "Lost2", "components": [)" +
                               Figure("assets/sprite/nowhere:x") + R"(]}]})";
    SceneObject* tpl = Build(layout);
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(asked[kFigure], 1);
    EXPECT_EQ(asked["assets/sprite/nowhere:x"], 1);
    EXPECT_EQ(LinesWith("no skeleton"), 1);
    auto* two = tpl->FindChild("Two")->GetComponent<SkeletonAnimation>();
    auto* three = tpl->FindChild("Two/Three")->GetComponent<SkeletonAnimation>();
    EXPECT_EQ(two->skeleton().data(), FigureIn(tpl)->skeleton().data());
    EXPECT_EQ(three->skeleton().data(), two->skeleton().data());
    EXPECT_EQ(two->currentAnimationName(), "");  // no "animation": nothing plays from the start
    EXPECT_NE(tpl->FindChild("Lost2")->GetComponent<SkeletonAnimation>(), nullptr);
}

TEST_F(FigureLayout, SettingsOfTheWrongTypeFailTheBuildWithTheirPath) {
    const char* bad[] = {
        R"({"type": "SkeletonAnimation", "skeleton": 3})",
        R"({"type": "SkeletonAnimation", "skeleton": "assets/sprite/figsheet:figure", "loop": 1})",
        R"({"type": "SkeletonAnimation", "skeleton": "assets/sprite/figsheet:figure", "animation": []})",
    };
    for (const char* component : bad) {
        SCOPED_TRACE(component);
        log.lines.clear();
        EXPECT_EQ(Build(LayoutWith(component)), nullptr);
        EXPECT_TRUE(log.Contains("prefabs/ui/figview: children[0].components[0].")) << component;
    }
    // A figure with no skeleton named is added empty, with its line.
    log.lines.clear();
    ASSERT_NE(Build(LayoutWith(R"({"type": "SkeletonAnimation"})")), nullptr);
    EXPECT_EQ(LinesWith("no skeleton named"), 1);
    EXPECT_NE(FigureIn(asset->templateObject()), nullptr);
}

// Posing, switching to a queued idle and looping allocate nothing frame by frame.
TEST_F(FigureLayout, SteadyStatePosingAllocatesNothing) {
    ASSERT_NE(Build(LayoutWith(Figure(kFigure))), nullptr);
    SkeletonAnimation* fig = FigureIn(Spawn());
    ASSERT_NE(fig, nullptr);
    fig->SetAnimation("pose1", false);
    fig->AddAnimation("standby1", true, 0);
    engine.Step(2);
    long calls = 0;
    {
        TestSupport::AllocationCounter counter;
        engine.Step(150);  // the pose, the switch, and the idle round its loop twice
        calls = counter.count();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(fig->currentAnimationName(), "standby1");
}
