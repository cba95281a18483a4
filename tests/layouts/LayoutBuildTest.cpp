/*
 * Builds layout JSON into a template object tree and checks that tree, the live copies made from
 * it and the log of what could not be resolved. A test hands JSON to Fixture::Build, reads the
 * template through the returned asset, and calls SceneObject::Instantiate when it needs objects
 * that run. Stepping the engine drives the TickCounter components, whose counts show which trees
 * are live. Resetting the asset ends the template but not the copies. Sprites have to be added to
 * the fixture before Build, because references are looked up while building.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "LayoutFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollArea.h"
#include "platform/ui/UIImage.h"

using namespace Engine;
using LayoutTest::Fixture;
using LayoutTest::TickCounter;

namespace {

// A UI panel with rect children, a plain-transform child carrying scene components, an inactive
// child and a sprite that no archive has (asked for twice).
constexpr const char* kPanel = R"({
  "name": "Panel", "layer": 5,
  "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
           "sizeDelta": [800, 600]},
  "transform": {"position": [0, 0, 2]},
  "components": [{"type": "AlphaGroup", "alpha": 0.5, "blocksRaycasts": false, "extra": 1},
                 {"type": "TickCounter", "step": 2}],
  "children": [
    {"name": "Music",
     "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
              "anchoredPosition": [10, -10], "sizeDelta": [256, 128]},
     "transform": {"position": [99, 99, -1], "scale": [2, 2, 1]},
     "components": [{"type": "UIImage", "sprite": "assets/sprite/common:btn_music",
                     "color": [1, 0, 0, 0.5], "raycastTarget": false},
                    {"type": "Button", "interactable": false},
                    {"type": "EventTrigger"}]},
    {"name": "Hidden", "active": false, "rect": {},
     "components": [{"type": "UIImage", "sprite": "assets/sprite/common:gone"},
                    {"type": "RectMask"}]},
    {"name": "Again", "rect": {},
     "components": [{"type": "UIImage", "sprite": "assets/sprite/common:gone"}]},
    {"name": "Crab", "layer": 8,
     "transform": {"position": [1.5, -2, 3], "rotation": [0, 0, 45], "scale": [-1, 1, 1]},
     "components": [{"type": "SpriteRenderer", "sprite": "assets/sprite/common:crab",
                     "color": [0.25, 0.5, 0.75, 1], "blend": "additive"},
                    {"type": "BoxCollider", "size": [2, 3], "offset": [0.5, -0.5],
                     "enabled": false},
                    {"type": "TickCounter"}],
     "children": [
       {"name": "Eye", "active": false,
        "components": [{"type": "Camera", "orthographicSize": 5.12, "nearClipPlane": 0.5,
                        "farClipPlane": 15, "cullingMask": 2147483680,
                        "backgroundColor": [0.1, 0.2, 0.3, 1]}]}]}
  ]})";

// Gives null for an object with a plain transform, which is how the tests tell whether a layout
// object had a "rect" entry.
RectTransform* RectOf(SceneObject* o) {
    return dynamic_cast<RectTransform*>(o->transform());
}

}  // namespace

// Walks the tree built from kPanel and compares each setting with the JSON. Pointers are checked
// with ASSERT before use, so a missing component ends the test with a message instead of a crash.
TEST(LayoutBuild, BuildsTheTreeWithItsTransformsAndSettings) {
    Fixture f;
    // The returned sprites are kept so that the components can be checked for holding these very
    // objects.
    auto music = f.sprites.Add("assets/sprite/common:btn_music");
    auto crabSprite = f.sprites.Add("assets/sprite/common:crab");
    auto asset = f.Build(kPanel);
    ASSERT_NE(asset, nullptr);
    SceneObject* panel = asset->templateObject();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name(), "Panel");
    EXPECT_EQ(panel->layer(), 5);
    ASSERT_EQ(panel->childCount(), 4);
    EXPECT_EQ(panel->GetChild(0)->name(), "Music");
    EXPECT_EQ(panel->GetChild(3)->name(), "Crab");

    ASSERT_NE(RectOf(panel), nullptr);
    EXPECT_EQ(RectOf(panel)->sizeDelta(), Vec2(800, 600));
    EXPECT_EQ(panel->transform()->localPosition(), Vec3(0, 0, 2));
    auto* group = panel->GetComponent<AlphaGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FALSE(group->blocksRaycasts);
    ASSERT_NE(panel->GetComponent<TickCounter>(), nullptr);
    EXPECT_EQ(panel->GetComponent<TickCounter>()->step, 2);

    // Top-left corner of the 800 x 600 panel, 10 in: the rect places x and y, the transform z.
    SceneObject* m = panel->FindChild("Music");
    // The panel's pivot is its centre, so its top left corner is at (-400,300), and the anchored
    // position (10,-10) leads to (-390,290). The 99, 99 in the transform entry is overruled by the
    // rect, and only its z of -1 is kept.
    RectTransform* mr = RectOf(m);
    ASSERT_NE(mr, nullptr);
    EXPECT_EQ(mr->anchoredPosition(), Vec2(10, -10));
    EXPECT_EQ(m->transform()->localPosition(), Vec3(-390, 290, -1));
    EXPECT_EQ(m->transform()->localScale(), Vec3(2, 2, 1));
    // The size comes from the rect alone. The scale of 2 does not change it.
    EXPECT_EQ(mr->size(), Vec2(256, 128));
    auto* image = m->GetComponent<UIImage>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, music);
    EXPECT_EQ(image->color, Color(1, 0, 0, 0.5f));
    EXPECT_FALSE(image->raycastTarget);
    ASSERT_NE(m->GetComponent<Button>(), nullptr);
    EXPECT_FALSE(m->GetComponent<Button>()->interactable);
    EXPECT_NE(m->GetComponent<EventTrigger>(), nullptr);

    SceneObject* hidden = panel->FindChild("Hidden");
    EXPECT_FALSE(hidden->activeSelf());
    // The top object itself counts as active, as the layout says nothing else. That the template
    // does not run is not recorded here, so copies can come out active.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_NE(hidden->GetComponent<RectMask>(), nullptr);
    // Defaults where the layout says nothing.
    EXPECT_EQ(hidden->GetComponent<UIImage>()->color, Color::White());
    EXPECT_TRUE(hidden->GetComponent<UIImage>()->raycastTarget);

    SceneObject* crab = panel->FindChild("Crab");
    // Without a "rect" entry the object gets a plain transform, even below a parent that has a
    // rect.
    EXPECT_EQ(RectOf(crab), nullptr);
    EXPECT_EQ(crab->layer(), 8);
    EXPECT_EQ(crab->transform()->localPosition(), Vec3(1.5f, -2, 3));
    EXPECT_EQ(crab->transform()->localEulerAngles(), Vec3(0, 0, 45));
    EXPECT_EQ(crab->transform()->localScale(), Vec3(-1, 1, 1));
    auto* sr = crab->GetComponent<SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    EXPECT_EQ(sr->sprite(), crabSprite);
    EXPECT_EQ(sr->color(), Color(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(sr->blend(), BlendMode::Additive);
    auto* box = crab->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, Vec2(2, 3));
    EXPECT_EQ(box->offset, Vec2(0.5f, -0.5f));
    EXPECT_FALSE(box->enabled());

    auto* cam = crab->FindChild("Eye")->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5.12f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 15.0f);
    // The mask 2147483680 is 2^31 + 32, so bits 31 and 5 are set. It is larger than a signed
    // 32-bit integer can hold, and reading it as one must not lose the top bit. The cast lets the
    // bits be compared as unsigned.
    EXPECT_EQ(static_cast<std::uint32_t>(cam->cullingMask), 0x80000020u);
    EXPECT_EQ(cam->backgroundColor, Color(0.1f, 0.2f, 0.3f, 1));
}

// Two objects ask for the same absent sprite. Each reference is looked up, but the problem is
// reported once, at the first place that uses it.
TEST(LayoutBuild, MissingSpriteIsLoggedOncePerRefAndLeftEmpty) {
    Fixture f;
    f.sprites.Add("assets/sprite/common:btn_music");
    f.sprites.Add("assets/sprite/common:crab");
    auto asset = f.Build(kPanel);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(f.sprites.asked["assets/sprite/common:gone"], 2);
    EXPECT_EQ(f.LinesContaining("assets/sprite/common:gone"), 1u);
    // The only line in the log, so the unknown "extra" key of the AlphaGroup is passed over
    // without a message.
    EXPECT_EQ(f.log.lines.size(), 1u);
    // Starts with the layout's source, followed by the path to the value inside the JSON.
    // children[1] is Hidden, the first to ask for the sprite.
    EXPECT_TRUE(f.log.Contains("prefabs/ui/mainview: children[1].components[0].sprite:"));
    EXPECT_EQ(f.problems, 1);
    SceneObject* panel = asset->templateObject();
    // A missing sprite does not fail the build. The image stays in place without one.
    EXPECT_EQ(panel->FindChild("Hidden")->GetComponent<UIImage>()->sprite, nullptr);
    EXPECT_EQ(panel->FindChild("Again")->GetComponent<UIImage>()->sprite, nullptr);
}

// The template is real objects with real components, yet it must not be found, ticked or drawn.
// Its components are created, but they are never enabled, even after three frames.
TEST(LayoutBuild, TemplateStaysOutOfTheLiveScene) {
    Fixture f;
    auto asset = f.Build(kPanel);
    ASSERT_NE(asset, nullptr);
    SceneObject* panel = asset->templateObject();
    EXPECT_FALSE(panel->activeInHierarchy());
    EXPECT_EQ(f.e.scene.Find("Panel"), nullptr);
    EXPECT_EQ(f.e.scene.Find("Crab"), nullptr);
    f.e.Step(3);
    // The top object and a child are both checked, since the child could be live on its own if
    // only the top were held back.
    for (SceneObject* o : {panel, panel->FindChild("Crab")}) {
        auto* counter = o->GetComponent<TickCounter>();
        EXPECT_EQ(counter->creates, 1);
        EXPECT_EQ(counter->firstEnables, 0);
        EXPECT_EQ(counter->ticks, 0);
    }
    // The template's colliders and cameras never join the live registries.
    EXPECT_FALSE(panel->FindChild("Crab")->GetComponent<BoxCollider>()->IsActiveAndEnabled());
    EXPECT_NE(Camera::main(), panel->FindChild("Crab/Eye")->GetComponent<Camera>());

    // The reference does not keep the object alive. It turns empty once the asset, the template's
    // only owner, is gone.
    Ref<SceneObject> tpl(panel);
    asset.reset();
    EXPECT_FALSE(tpl);
}

TEST(LayoutBuild, InstantiatedCopiesAreLiveAndIndependent) {
    Fixture f;
    auto asset = f.Build(kPanel);
    ASSERT_NE(asset, nullptr);
    // A plain parent is enough, and the rect positions still come out right because they depend
    // only on the panel's own size.
    SceneObject* stage = SceneObject::Create("Stage");  // no canvas anywhere
    SceneObject* a = SceneObject::Instantiate(*asset->templateObject(), stage->transform());
    SceneObject* b = SceneObject::Instantiate(*asset->templateObject(), stage->transform());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_FALSE(a->FindChild("Hidden")->activeSelf());
    // Both copies keep the template's name, so this path fits either, and the search returns the
    // first one made.
    EXPECT_EQ(f.e.scene.Find("Stage/Panel"), a);
    EXPECT_EQ(a->FindChild("Music")->transform()->localPosition(), Vec3(-390, 290, -1));

    f.e.Step(3);
    for (SceneObject* copy : {a, b}) {
        auto* counter = copy->GetComponent<TickCounter>();
        EXPECT_EQ(counter->creates, 1);
        EXPECT_EQ(counter->firstEnables, 1);
        // TickCounter adds its step on each frame, so 3 frames at step 2 give 6. The crab's
        // counter has no step in the layout and adds 1 per frame, giving 3. The step was therefore
        // copied along with the component.
        EXPECT_EQ(counter->ticks, 6);  // step 2, three frames
        EXPECT_EQ(copy->FindChild("Crab")->GetComponent<TickCounter>()->ticks, 3);
    }
    // Running the copies leaves the template's counter untouched.
    EXPECT_EQ(asset->templateObject()->GetComponent<TickCounter>()->ticks, 0);

    // Changes one copy, both a component value and a child's position, to show that neither the
    // other copy nor the template shares that data.
    a->GetComponent<AlphaGroup>()->alpha = 0.1f;
    a->FindChild("Crab")->transform()->SetLocalPosition({0, 0, 0});
    EXPECT_FLOAT_EQ(b->GetComponent<AlphaGroup>()->alpha, 0.5f);
    EXPECT_FLOAT_EQ(asset->templateObject()->GetComponent<AlphaGroup>()->alpha, 0.5f);
    EXPECT_EQ(b->FindChild("Crab")->transform()->localPosition(), Vec3(1.5f, -2, 3));

    // Copies outlive the asset; the asset outlives a destroyed copy.
    Ref<SceneObject> bRef(b);
    DestroyImmediate(a);
    EXPECT_NE(asset->templateObject(), nullptr);
    // From here on only the second copy is left, and it has to keep running without the asset it
    // came from.
    asset.reset();
    ASSERT_TRUE(bRef);
    f.e.Step();
    // The count was 6, and one more frame at step 2 makes 8.
    EXPECT_EQ(b->GetComponent<TickCounter>()->ticks, 8);
}

// An "active": false on the top object is part of the layout and is passed on to copies, unlike
// the inactive state that every template has in the hierarchy.
TEST(LayoutBuild, InactiveTopObjectGivesInactiveCopies) {
    Fixture f;
    auto asset = f.Build(R"({"name": "Popup", "active": false,
                             "components": [{"type": "TickCounter"}]})");
    ASSERT_NE(asset, nullptr);
    EXPECT_FALSE(asset->templateObject()->activeSelf());
    SceneObject* copy = SceneObject::Instantiate(*asset->templateObject());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    f.e.Step();
    EXPECT_EQ(copy->GetComponent<TickCounter>()->ticks, 0);
    // The copy has not been ticked so far. Activating it lets the next frame count, so it ends at
    // 1.
    copy->SetActive(true);
    f.e.Step();
    EXPECT_EQ(copy->GetComponent<TickCounter>()->ticks, 1);
}

TEST(LayoutBuild, AssetMayOutliveItsScene) {
    // Held by pointer so that the engine can be destroyed while the asset is still alive.
    auto engine = std::make_unique<TestSupport::TestEngine>();
    LayoutContext ctx(LayoutTest::kSource);
    auto asset = Layout::Build(R"({"name": "A", "children": [{"name": "B"}]})", ctx);
    ASSERT_NE(asset, nullptr);
    engine.reset();
    // The tree went away with the engine, so the asset must report null and not hand out a
    // dangling pointer. Callers that may outlive the scene have to check for this.
    EXPECT_EQ(asset->templateObject(), nullptr);
    asset.reset();  // must not touch the freed tree
}

// The content path is relative to the object that carries the ScrollArea, so "Content/Grid" on
// Viewport means Viewport/Content/Grid. It names objects nested below the component's own, and can
// be resolved only once those exist.
TEST(LayoutBuild, ScrollAreaContentPointsIntoEachCopy) {
    Fixture f;
    auto asset = f.Build(R"({"name": "Shop", "rect": {},
      "children": [
        {"name": "Viewport", "rect": {"sizeDelta": [600, 300]},
         "components": [{"type": "ScrollArea", "content": "Content/Grid", "horizontal": false,
                         "vertical": true, "movementType": "clamped", "elasticity": 0.3,
                         "inertia": false, "decelerationRate": 0.5},
                        {"type": "RectMask"}],
         "children": [{"name": "Content", "rect": {"sizeDelta": [600, 900]},
                       "children": [{"name": "Grid", "rect": {}}]}]}]})");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(f.problems, 0);
    SceneObject* tpl = asset->templateObject();
    auto* area = tpl->FindChild("Viewport")->GetComponent<ScrollArea>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->content.Get(), tpl->FindChild("Viewport/Content/Grid")->transform());
    EXPECT_FALSE(area->horizontal);
    EXPECT_TRUE(area->vertical);
    EXPECT_EQ(area->movementType, ScrollArea::MovementType::Clamped);
    EXPECT_FLOAT_EQ(area->elasticity, 0.3f);
    EXPECT_FALSE(area->inertia);
    EXPECT_FLOAT_EQ(area->decelerationRate, 0.5f);

    // Content is a reference into the tree, so copying the field as it is would leave the copy
    // pointing at the template's Grid. It has to be redirected to the matching object in the new
    // tree.
    SceneObject* copy = SceneObject::Instantiate(*tpl, SceneObject::Create("Stage")->transform());
    auto* copied = copy->FindChild("Viewport")->GetComponent<ScrollArea>();
    EXPECT_EQ(copied->content.Get(), copy->FindChild("Viewport/Content/Grid")->transform());
    EXPECT_EQ(copied->movementType, ScrollArea::MovementType::Clamped);
    f.e.Step(2);  // a live area with content ticks without trouble
    EXPECT_EQ(copied->content.Get(), copy->FindChild("Viewport/Content/Grid")->transform());
}

// A bad content path is reported as one problem and leaves the reference empty, while the rest of
// the layout is still built. An empty path counts as not found and does not mean the object
// itself. A path to an object without a rect is refused too, with a message of its own.
TEST(LayoutBuild, ContentPathThatLeadsNowhereIsLoggedAndLeftEmpty) {
    struct Case {
        const char* content;
        const char* message;
    };
    const Case cases[] = {
        {"Nope", "components[0].content: no object \"Nope\" below this one"},
        {"", "components[0].content: no object \"\" below this one"},
        {"Plain", "components[0].content: \"Plain\" has no rect transform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Made anew for each case, so that the log and the problem count start from zero.
        Fixture f;
        // The path is spliced in between two raw strings. The first ends with the opening quote of
        // the JSON value and the second begins with the closing one.
        std::string json = R"({"name": "List", "rect": {},
            "components": [{"type": "ScrollArea", "content": ")" +
                           std::string(c.content) + R"("}],
            "children": [{"name": "Plain"}]})";
        auto asset = f.Build(json);
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->templateObject()->GetComponent<ScrollArea>()->content, nullptr);
        EXPECT_EQ(f.problems, 1);
        ASSERT_EQ(f.log.lines.size(), 1u);
        // The whole message is compared. The component sits on the top object, so its path has no
        // children[] part.
        EXPECT_EQ(f.log.lines[0].message, std::string("prefabs/ui/mainview: ") + c.message);
    }
}
