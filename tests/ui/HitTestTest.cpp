#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/AlphaGroup.h"
#include "platform/ui/CanvasHitTester.h"
#include "platform/ui/RectMask.h"
#include "support/TestCanvas.h"

using namespace Engine;
using TestSupport::TestCanvas;

namespace {

// Names of what lies under a screen point, front first.
std::vector<std::string> Under(TestCanvas& ui, Vec2 screen) {
    std::vector<UIHit> hits;
    ui.canvas->sceneObject()->GetComponent<CanvasHitTester>()->Raycast(screen, hits);
    std::vector<std::string> names;
    for (const UIHit& h : hits)
        names.push_back(h.gameObject->name());
    return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(HitTest, FrontFirstThroughAlphaGroups) {
    TestCanvas ui;
    // Screen (960, 540) is the canvas centre.
    UIImage* back = TestCanvas::Image(ui.root(), "Back", {0, 0}, {400, 400});
    TestCanvas::Image(back->transform(), "Child", {50, 0}, {100, 100});
    TestCanvas::Image(ui.root(), "Front", {100, 0}, {200, 200});
    EXPECT_EQ(Under(ui, {1010, 540}), (Names{"Front", "Child", "Back"}));
    EXPECT_EQ(Under(ui, {860, 540}), (Names{"Back"}));
    EXPECT_EQ(Under(ui, {100, 100}), Names{});

    // An alpha group at 0 draws nothing yet still catches pointers; one that lets them through
    // hides its whole subtree from hit tests.
    auto* group = back->sceneObject()->AddComponent<AlphaGroup>();
    group->alpha = 0;
    EXPECT_EQ(Under(ui, {1010, 540}), (Names{"Front", "Child", "Back"}));
    group->blocksRaycasts = false;
    EXPECT_EQ(Under(ui, {1010, 540}), (Names{"Front"}));
}

TEST(HitTest, ElementsThatCannotBeHit) {
    TestCanvas ui;
    TestCanvas::Image(ui.root(), "Target", {0, 0}, {100, 100});
    TestCanvas::Image(ui.root(), "Decor", {0, 0}, {100, 100})->raycastTarget = false;
    TestCanvas::Image(ui.root(), "Hidden", {0, 0}, {100, 100})->sceneObject()->SetActive(false);
    TestCanvas::Image(ui.root(), "Off", {0, 0}, {100, 100})->SetEnabled(false);
    TestCanvas::Image(ui.root(), "Empty", {0, 0}, {0, 100});
    TestCanvas::Image(ui.root(), "Negative", {0, 0}, {-50, 100});
    EXPECT_EQ(Under(ui, {960, 540}), Names{"Target"});

    // Below an object without a rect (as the pooled effects are), nothing is looked at.
    SceneObject* plain = SceneObject::Create("Plain", ui.root());
    TestCanvas::Image(plain->transform(), "UnderPlain", {0, 0}, {100, 100});
    EXPECT_EQ(Under(ui, {960, 540}), Names{"Target"});
}

TEST(HitTest, FollowsScaleAndTheRenderResolution) {
    TestCanvas ui(1138, 640);  // Android's render resolution for a 16:9 screen
    UIImage* img = TestCanvas::Image(ui.root(), "Btn", {300, 0}, {100, 100});
    img->transform()->SetLocalScale({2, 2, 1});  // 200 units wide
    float unit = 640 / 1080.0f;                  // screen pixels per canvas unit
    float cx = 569 + 300 * unit;
    EXPECT_EQ(Under(ui, {cx + 95 * unit, 320}), Names{"Btn"});
    EXPECT_EQ(Under(ui, {cx + 105 * unit, 320}), Names{});
}

TEST(HitTest, AMaskHidesWhatItClipsFromPointers) {
    TestCanvas ui;
    UIImage* viewport = TestCanvas::Image(ui.root(), "Viewport", {0, 0}, {400, 200});
    viewport->sceneObject()->AddComponent<RectMask>();
    TestCanvas::Image(viewport->transform(), "Tile", {200, 0}, {200, 100});
    EXPECT_EQ(Under(ui, {960 + 150, 540}), (Names{"Tile", "Viewport"}));
    EXPECT_EQ(Under(ui, {960 + 250, 540}), Names{});
}
