/*
 * Checks how a rectangle's size and position follow from its anchors, pivot, size delta and
 * anchored position, and how a canvas fits itself to the screen. Each test builds a small tree
 * under the root of a TestCanvas, changes one rectangle and reads back what the others made of it.
 * Positions are measured from the parent's centre here, because these parents keep a centred
 * pivot.
 */
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "support/TestCanvas.h"

using namespace Engine;

namespace {

// The cast relies on CreateWith having given the object a RectTransform as its transform.
RectTransform* Rect(Transform* parent, const char* name) {
    return static_cast<RectTransform*>(
        SceneObject::CreateWith<RectTransform>(name, parent)->transform());
}

void ExpectVec(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

}  // namespace

TEST(RectTransform, AnchorsPivotAndSize) {
    TestSupport::TestCanvas ui;
    RectTransform* panel = Rect(ui.root(), "Panel");
    panel->SetSizeDelta({800, 400});
    panel->SetAnchoredPosition({100, 50});
    ExpectVec(panel->localPosition().xy(), {100, 50});  // anchors at the centre of the canvas

    // Stretched to the panel with a 20-unit margin.
    RectTransform* fill = Rect(panel, "Fill");
    // The size is the anchored span plus the delta: 800 - 40 = 760 and 400 - 40 = 360.
    fill->SetAnchors({0, 0}, {1, 1});
    fill->SetSizeDelta({-40, -40});
    ExpectVec(fill->size(), {760, 360});

    // Anchored to the panel's top-right corner, pivot at its own top-right.
    RectTransform* corner = Rect(panel, "Corner");
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetSizeDelta({50, 30});
    corner->SetAnchoredPosition({-10, -10});
    // The panel's top-right corner is (400, 200) from its centre, less 10 each way. The rect
    // itself is measured from the pivot, so with the pivot at the top right it runs from -50 and
    // -30 up to 0.
    ExpectVec(corner->localPosition().xy(), {390, 190});
    RectTransform::Rect r = corner->rect();
    EXPECT_FLOAT_EQ(r.xMin, -50);
    EXPECT_FLOAT_EQ(r.yMin, -30);

    // The parent grows: anchored positions hold, stretched children grow with it.
    panel->SetSizeDelta({1000, 600});
    ExpectVec(fill->size(), {960, 560});
    ExpectVec(corner->localPosition().xy(), {490, 290});
    ExpectVec(corner->anchoredPosition(), {-10, -10});

    // Writing the local position moves the anchored position with it.
    corner->SetLocalPosition({400, 200, 0});
    // The panel's corner is now at (500, 300), so 400 - 500 and 200 - 300 both give -100.
    ExpectVec(corner->anchoredPosition(), {-100, -100});
}

TEST(RectTransform, ACopyUnderANewParentTakesItsRectangleFromThatParent) {
    TestSupport::TestCanvas ui;
    RectTransform* small = Rect(ui.root(), "Small");
    small->SetSizeDelta({200, 100});
    RectTransform* tpl = Rect(small, "View");
    tpl->SetAnchors({0, 0}, {1, 1});
    tpl->SetSizeDelta({0, 0});
    RectTransform* badge = Rect(tpl, "Badge");
    badge->SetAnchors({1, 0}, {1, 0});
    badge->SetAnchoredPosition({-5, 5});

    RectTransform* layer = Rect(ui.root(), "Layer");
    layer->SetAnchors({0, 0}, {1, 1});
    layer->SetSizeDelta({0, 0});
    auto* copy = static_cast<RectTransform*>(
        SceneObject::Instantiate(*tpl->sceneObject(), layer)->transform());
    // Stretched with no margin, the copy takes the layer's full size and keeps nothing of the 200
    // x 100 of its old parent.
    ExpectVec(copy->size(), {1920, 1080});
    auto* copiedBadge = static_cast<RectTransform*>(copy->Find("Badge"));
    // The bottom-right corner is (960, -540); the badge's offset of (-5, 5) leads to (955, -535).
    ExpectVec(copiedBadge->localPosition().xy(), {955, -535});
}

TEST(Canvas, CoversTheScreenAtTheReferenceHeight) {
    struct Case {
        int w, h;
        float unitsWide;
    };
    // The height is 1080 units on each screen and the width follows the aspect: 1024 * 1080 / 768
    // = 1440.
    for (Case c : {Case{1920, 1080, 1920}, Case{1024, 768, 1440}, Case{2400, 1080, 2400},
                   Case{1138, 640, 1138 * 1080.0f / 640}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        TestSupport::TestCanvas ui(c.w, c.h);
        ExpectVec(ui.root()->size(), {c.unitsWide, 1080});
        EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), c.h / 1080.0f);
        // The screen's corners are the canvas's corners.
        Vec2 local;
        ASSERT_TRUE(ui.root()->ScreenPointToLocal({0, 0}, local));
        ExpectVec(local, {-c.unitsWide / 2, -540});
        ASSERT_TRUE(ui.root()->ScreenPointToLocal({float(c.w), float(c.h)}, local));
        ExpectVec(local, {c.unitsWide / 2, 540});
    }
}
