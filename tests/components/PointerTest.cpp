/*
 * Checks dragging a canvas element with a finger and dropping food on an eat area. In the fixture
 * tests, finger events queued through InputFeed are taken up on the next engine step, pass through
 * the event system and reach the component under the finger, so a step follows each event. The
 * remaining tests call the pointer handlers directly. Finger positions are screen pixels with the
 * middle at (960, 540), while element positions count from the panel's middle, so expected values
 * are finger minus middle, plus the lift.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/DragObject.h"
#include "components/FoodObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "support/TestCanvas.h"

using namespace Engine;
using namespace BasicScript::Component;

namespace {

// A 200 x 200 toy in the middle of the screen, on a panel of scale 1 so the lift is 110 canvas
// units, driven by real finger events through the event system.
class DragObjectTest : public ::testing::Test {
  protected:
    DragObjectTest() {
        // Input state is shared between tests, so it is cleared here and again in the destructor;
        // a finger left down by one test would otherwise reach the next.
        Input::ResetForTests();
        SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
        SceneObject* panel = SceneObject::CreateWith<RectTransform>("Panel", ui.root());
        static_cast<RectTransform*>(panel->transform())->SetSizeDelta({1920, 1080});
        toy = TestSupport::TestCanvas::Image(panel->transform(), "Toy", {0, 0}, {200, 200})
                  ->sceneObject();
        drag = toy->AddComponent<DragObject>();
        // One frame lets the components start before a test presses, so offsetY() already holds
        // its value.
        ui.e.Step();
    }
    ~DragObjectTest() override { Input::ResetForTests(); }
    // The position is local to the panel, which is centred on the canvas, so it reads as canvas
    // units from the middle of the screen.
    Vec3 ToyAt() const { return toy->transform()->localPosition(); }

    TestSupport::TestCanvas ui;
    SceneObject* toy;
    DragObject* drag;
};

TEST_F(DragObjectTest, FollowsTheFingerLiftedAndStaysWhenLetGo) {
    EXPECT_FLOAT_EQ(drag->offsetY(), 110.0f);
    InputFeed::FingerDown(0, {960, 540});
    ui.e.Step();
    EXPECT_TRUE(drag->isPointerDown);
    EXPECT_LT(ToyAt().y, 110.0f) << "the lift is gradual";
    // The last move ends 100 pixels right of and 50 above the press, so the toy must settle at x
    // 100 and y 50 + 110 = 160.
    for (float x : {980.0f, 1010.0f, 1060.0f}) {
        InputFeed::FingerMove(0, {x, 590});
        ui.e.Step();
    }
    ui.e.Step(20);  // well past the 0.2 s lift
    EXPECT_NEAR(ToyAt().x, 100.0f, 1e-3f);
    EXPECT_NEAR(ToyAt().y, 50.0f + 110.0f, 1e-3f);

    InputFeed::FingerUp(0, {1060, 590});
    ui.e.Step();
    EXPECT_FALSE(drag->isPointerDown);
    // Taken one frame after the release and compared exactly ten frames later, so a lift or follow
    // that kept running would show.
    Vec3 released = ToyAt();
    ui.e.Step(10);
    EXPECT_EQ(ToyAt(), released);
    EXPECT_NEAR(released.y, 160.0f, 1e-3f);
}

TEST_F(DragObjectTest, ANewPressStartsFromWhereTheToyWasLeft) {
    InputFeed::FingerDown(0, {960, 540});
    ui.e.Step(20);
    InputFeed::FingerUp(0, {960, 540});
    ui.e.Step();
    ASSERT_NEAR(ToyAt().y, 110.0f, 1e-3f);
    // The toy now covers the screen from y 550; press at its middle and lift it again.
    InputFeed::FingerDown(0, {960, 650});
    ui.e.Step(20);
    EXPECT_NEAR(ToyAt().x, 0.0f, 1e-3f);
    EXPECT_NEAR(ToyAt().y, 220.0f, 1e-3f);
}

// The target moves by the finger's travel and does not jump to the finger. The handle at canvas x
// 400 is pressed at 960 + 400 = 1360, and the finger ends at 1260, so the card goes from -400 to
// -500.
TEST_F(DragObjectTest, DraggingAnotherTargetLeavesItsOwnObject) {
    SceneObject* other =
        TestSupport::TestCanvas::Image(ui.root(), "Card", {-400, 0}, {100, 100})->sceneObject();
    SceneObject* handle =
        TestSupport::TestCanvas::Image(ui.root(), "Handle", {400, 0}, {100, 100})->sceneObject();
    auto* d = handle->AddComponent<DragObject>();
    // Set before the component's first frame, so it starts with the card as its target and not its
    // own element.
    d->targetObject = static_cast<RectTransform*>(other->transform());
    ui.e.Step();
    Vec3 handleAt = handle->transform()->localPosition();
    InputFeed::FingerDown(0, {1360, 540});
    ui.e.Step();
    InputFeed::FingerMove(0, {1300, 540});
    ui.e.Step();
    InputFeed::FingerMove(0, {1260, 540});
    ui.e.Step(3);  // the target is placed on the next fixed steps
    EXPECT_NEAR(other->transform()->localPosition().x, -500.0f, 1e-3f);
    EXPECT_EQ(handle->transform()->localPosition(), handleAt);
}

// The whole feeding gesture: drag the food with a finger and let go over an eat area (a scene
// collider where the lifted food ends up) or short of it.
TEST_F(DragObjectTest, LettingGoOfDraggedFoodOverTheEatArea) {
    struct Case {
        float releaseX;
        const char* expected;
    };
    for (const Case& c : {Case{1260, "eat"}, Case{1010, "up"}}) {
        SCOPED_TRACE(c.releaseX);
        // Where the food sits after a 300-pixel drag to the right, lifted.
        SceneObject* mark =
            SceneObject::CreateWith<RectTransform>("Mark", toy->transform()->parent());
        mark->transform()->SetLocalPosition({300, 110, 0});
        Vec3 at = mark->transform()->position();
        SceneObject* mouth = SceneObject::Create("EatArea");
        mouth->transform()->SetPosition(at);
        mouth->AddComponent<BoxCollider>()->size = {0.5f, 0.5f};
        auto* food = toy->AddComponent<FoodObject>();
        std::string heard;
        food->eatComplete = [&](SceneObject*) { heard += "eat"; };
        food->pointerUpComplete = [&](SceneObject*) { heard += "up"; };
        // Both cases use the same toy, so it goes back to the middle; otherwise the second press
        // at (960, 540) could miss it.
        toy->transform()->SetLocalPosition({0, 0, 0});
        ui.e.Step();

        InputFeed::FingerDown(0, {960, 540});
        ui.e.Step();
        InputFeed::FingerMove(0, {1100, 540});
        ui.e.Step();
        // What counts is where the food is on release. Ending at 1260 puts it at x 300, on the
        // mouth; ending at 1010 puts it at x 50, well short of it, although the finger had already
        // been at 1100.
        InputFeed::FingerMove(0, {c.releaseX, 540});
        ui.e.Step(20);
        InputFeed::FingerUp(0, {c.releaseX, 540});
        ui.e.Step();
        EXPECT_EQ(heard, c.expected);

        // All three go at once, before the next case. A remaining FoodObject would also receive
        // the next release, and its callbacks refer to the string heard, which ends with this pass
        // of the loop.
        ui.e.scene.DestroyImmediate(mouth);
        ui.e.scene.DestroyImmediate(mark);
        ui.e.scene.DestroyImmediate(food);
    }
}

// Without a parent rect there is no space to follow the finger in: a press starts nothing and
// the element does not move.
TEST(DragObjectEdgeTest, APressThatCannotBePlacedStartsNoDrag) {
    TestSupport::TestEngine e;
    SceneObject* lone = SceneObject::CreateWith<RectTransform>("Lone");
    lone->transform()->SetLocalPosition({3, 4, 0});
    auto* drag = lone->AddComponent<DragObject>();
    e.Step();
    // Events are handed straight to the component, since this scene has neither a canvas nor an
    // event system to deliver them.
    PointerEventData data;
    data.position = {500, 500};
    drag->OnPointerDown(data);
    data.position = {700, 500};
    drag->OnDrag(data);
    e.Step(20);
    EXPECT_FALSE(drag->isPointerDown);
    EXPECT_EQ(lone->transform()->localPosition(), Vec3(3, 4, 0));
}

struct FoodCase {
    const char* name;
    const char* areaName;
    Vec3 areaAt;
    // The full list in order, so a second call or a call of the wrong callback fails the case too.
    std::vector<std::string> calls;
};

TEST(FoodObjectTest, ReleasedOverAnEatAreaOrElsewhere) {
    // The apple lies at (1.5, 0.5). A 2 x 2 area centred on (1, 1) spans 0 to 2 on both axes and
    // contains it; one centred on (5, 5) spans 4 to 6 and does not. The object's name decides what
    // counts as an eat area, and depth is ignored.
    const std::vector<FoodCase> cases = {
        {"over the eat area", "EatArea", {1, 1, 0}, {"eat:Apple"}},
        {"beside it", "EatArea", {5, 5, 0}, {"up:Apple"}},
        {"over something else", "Plate", {1, 1, 0}, {"up:Apple"}},
        {"over the eat area at another depth", "EatArea", {1, 1, 4}, {"eat:Apple"}},
    };
    for (const FoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TestEngine e;
        SceneObject* area = SceneObject::Create(c.areaName);
        area->transform()->SetLocalPosition(c.areaAt);
        area->AddComponent<BoxCollider>()->size = {2, 2};
        SceneObject* apple = SceneObject::Create("Apple");
        apple->transform()->SetLocalPosition({1.5f, 0.5f, 0});
        auto* food = apple->AddComponent<FoodObject>();
        std::vector<std::string> calls;
        // The callback receives the food's own object, not the area it was dropped on, hence
        // "Apple" in each expected call.
        food->eatComplete = [&](SceneObject* o) { calls.push_back("eat:" + o->name()); };
        food->pointerUpComplete = [&](SceneObject* o) { calls.push_back("up:" + o->name()); };
        e.Step();
        PointerEventData data;
        food->OnPointerUp(data);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(FoodObjectTest, MissingCallbacksAreSkipped) {
    TestSupport::TestEngine e;
    // Both objects stay at the origin, so the pear is over the area. A missing eat callback must
    // not turn the release into an ordinary one.
    SceneObject::Create("EatArea")->AddComponent<BoxCollider>();
    auto* food = SceneObject::Create("Pear")->AddComponent<FoodObject>();
    int ups = 0;
    food->pointerUpComplete = [&](SceneObject*) { ++ups; };
    e.Step();
    PointerEventData data;
    food->OnPointerUp(data);  // over the area, and no eat callback: nothing happens
    EXPECT_EQ(ups, 0);
}

}  // namespace
