/*
 * Drives a ScrollArea with hand-made pointer events and checks where its content ends up. Tests
 * move the pointer through Drag or DragBy, step the engine for glides and springs, and read the
 * content's anchored x with X. That x runs from 0 at the left end to -1200 at the right end, and
 * the normalized position is x / -1200. Pointer positions are screen pixels while x is in canvas
 * units; the two match one to one on a screen 1080 pixels high.
 */
#include "platform/ui/ScrollArea.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/TestEngine.h"

using namespace Engine;
using Movement = ScrollArea::MovementType;

namespace {

constexpr float kViewWidth = 600.0f;
constexpr float kContentWidth = 1800.0f;
// 600 - 1800 = -1200: showing what lies further right moves the content left, so the far end is
// negative.
constexpr float kMinX = kViewWidth - kContentWidth;  // the content's right edge on the view's
constexpr Vec2 kViewPosition{100.0f, -50.0f};        // the viewport, off the canvas centre

// The app's canvas (a UI camera inside it, a stretched layer) holding a 600 x 300 viewport with a
// 1800-wide content whose left edge sits on the viewport's at anchored x = 0.
class ScrollAreaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fixes the scale at one pixel per canvas unit before the canvas is laid out.
        Screen::SetCurrentResolution(1920, 1080);
        SceneObject* canvasObj = SceneObject::CreateWith<RectTransform>("Canvas");
        canvas = canvasObj->AddComponent<Canvas>();
        SceneObject* camObj = SceneObject::Create("UICamera", canvasObj->transform());
        camera = camObj->AddComponent<Camera>();
        camera->orthographicSize = 5.12f;
        canvas->worldCamera = camera;
        SceneObject* layerObj =
            SceneObject::CreateWith<RectTransform>("UILayer", canvasObj->transform());
        layer = static_cast<RectTransform*>(layerObj->transform());
        // Anchors on opposite corners with no extra size make the layer as large as the canvas.
        layer->SetAnchors({0, 0}, {1, 1});
        layer->SetSizeDelta({0, 0});

        viewObj = SceneObject::CreateWith<RectTransform>("Viewport", layer);
        view = static_cast<RectTransform*>(viewObj->transform());
        view->SetSizeDelta({kViewWidth, 300.0f});
        view->SetAnchoredPosition(kViewPosition);
        SceneObject* contentObj = SceneObject::CreateWith<RectTransform>("Content", view);
        content = static_cast<RectTransform*>(contentObj->transform());
        // Anchor and pivot both sit on the left edge, so anchored x is the offset between the two
        // left edges.
        content->SetAnchors({0, 0.5f}, {0, 0.5f});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({kContentWidth, 300.0f});
        content->SetAnchoredPosition({0, 0});

        area = viewObj->AddComponent<ScrollArea>();
        area->content = content;
        // Sizes have to be worked out before a test scrolls, since the scroll range is the
        // viewport's width minus the content's.
        canvas->UpdateLayout();
        e.Step();
    }
    // The resolution is global, so a test that changed it would otherwise affect the next one.
    void TearDown() override { Screen::SetCurrentResolution(1920, 1080); }

    void SetResolution(int w, int h) {
        Screen::SetCurrentResolution(w, h);
        // Lays out at once, so a test can drag at the new scale without stepping a frame first.
        canvas->UpdateLayout();
    }

    // The viewport's centre in screen pixels, worked out from the layout rather than the camera:
    // the canvas is 1080 units high whatever the screen, centred on it.
    static Vec2 ViewCentreOnScreen() {
        // At 960 x 540 the scale is 0.5 and the centre is (480 + 50, 270 - 25) = (530, 245); at
        // 1920 x 1080 it is (1060, 490).
        float scale = static_cast<float>(Screen::height()) / 1080.0f;
        return {Screen::width() * 0.5f + kViewPosition.x * scale,
                Screen::height() * 0.5f + kViewPosition.y * scale};
    }

    // Presses at from, drags to over the given frames (one engine frame after each move) and
    // lets go unless told otherwise; eachFrame runs after every frame.
    void Drag(Vec2 from, Vec2 to, int frames, bool release = true,
              const std::function<void()>& eachFrame = {}) {
        PointerEventData d;
        d.position = d.pressPosition = from;
        area->OnInitializePotentialDrag(d);
        area->OnBeginDrag(d);
        // Counting from 1 makes the last move land on the end point. For 300 px over 10 frames
        // each move is 30 px.
        for (int i = 1; i <= frames; ++i) {
            Vec2 p = Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames));
            // Must be taken before position is overwritten with the new point.
            d.delta = p - d.position;
            d.position = p;
            area->OnDrag(d);
            e.Step();
            if (eachFrame) eachFrame();
        }
        // Without a release the drag stays open, and the caller has to end it with its own
        // OnEndDrag.
        if (release) area->OnEndDrag(d);
    }
    void DragBy(float dx, int frames, bool release = true,
                const std::function<void()>& eachFrame = {}) {
        Vec2 c = ViewCentreOnScreen();
        Drag(c, {c.x + dx, c.y}, frames, release, eachFrame);
    }

    float X() const { return content->anchoredPosition().x; }

    TestSupport::TestEngine e;
    Canvas* canvas = nullptr;
    Camera* camera = nullptr;
    RectTransform* layer = nullptr;
    SceneObject* viewObj = nullptr;
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollArea* area = nullptr;
};

TEST_F(ScrollAreaTest, DragMovesContentByPointerTravelInCanvasUnits) {
    // 300 canvas units are 300 px on a 1080-high screen, 150 px on a 540-high one.
    struct Case {
        int w, h;
        float pixels;
    };
    for (Case c : {Case{1920, 1080, 300.0f}, Case{960, 540, 150.0f}, Case{2400, 1080, 300.0f}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        SetResolution(c.w, c.h);
        area->SetHorizontalNormalizedPosition(0.5f);
        ASSERT_FLOAT_EQ(X(), -600.0f);
        // A little upward wander must not move a horizontal-only content vertically.
        Vec2 from = ViewCentreOnScreen();
        Drag(from, {from.x - c.pixels, from.y + 20.0f}, 10, false);
        // On the 540-high screen 150 px / 0.5 = 300 units, and the extra width of the 2400 one
        // does not change the scale. So each case ends at -600 - 300 = -900, which is 900 / 1200 =
        // 0.75.
        EXPECT_NEAR(X(), -900.0f, 0.01f);
        EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.0f);
        EXPECT_NEAR(area->horizontalNormalizedPosition(), 0.75f, 1e-4f);
        EXPECT_LT(area->velocity.x, 0.0f);  // measured while dragging
        // A default event carries the same pointerId as the one inside Drag, so the area takes it
        // as the end of that drag.
        PointerEventData up;
        area->OnEndDrag(up);
        // Ends any glide that the release began, so the next case starts at rest.
        area->StopMovement();
    }
}

TEST_F(ScrollAreaTest, NormalizedPositionReadAndWritten) {
    struct Case {
        float normalized, x;
    };
    // The expected x is the normalized value times -1200. 1.25 and -0.5 lie beyond the ends and
    // are not clamped with the movement type used here.
    for (Case c :
         {Case{0, 0}, Case{0.5f, -600}, Case{1, kMinX}, Case{1.25f, -1500}, Case{-0.5f, 600}}) {
        SCOPED_TRACE(c.normalized);
        area->SetHorizontalNormalizedPosition(c.normalized);
        EXPECT_NEAR(X(), c.x, 0.01f);
        // Moving the content directly, past the setter, shows that the getter works from the
        // content's actual position and not from a remembered value.
        content->SetAnchoredPosition({0, 0});
        EXPECT_FLOAT_EQ(area->horizontalNormalizedPosition(), 0.0f);
        content->SetAnchoredPosition({c.x, 0});
        EXPECT_NEAR(area->horizontalNormalizedPosition(), c.normalized, 1e-5f);
    }
    // The vertical axis is off, and the content is no taller than the viewport anyway.
    area->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(area->verticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollAreaTest, ReleaseWithInertiaGlidesSlowerAndSlowerThenStops) {
    area->SetHorizontalNormalizedPosition(0.5f);
    DragBy(-90.0f, 6);
    float released = X();
    ASSERT_NEAR(released, -690.0f, 0.01f);

    // The huge first prevStep lets the first comparison pass whatever the speed of the glide.
    float prev = released, prevStep = 1e9f;
    int frames = 0;
    // 600 frames are ten seconds. The loop waits for a velocity of exactly 0, so the area has to
    // cut a tiny speed to zero and not let it fade for ever.
    for (; frames < 600 && area->velocity.x != 0.0f; ++frames) {
        e.Step();
        // Positive while the content moves left, because x falls.
        float step = prev - X();
        EXPECT_GE(step, 0.0f) << "frame " << frames;  // still leftwards
        EXPECT_LE(step, prevStep + 1e-3f) << "frame " << frames;
        prev = X();
        prevStep = step;
    }
    EXPECT_LT(frames, 600) << "the glide never ended";
    EXPECT_LT(X(), released - 100.0f);  // carried well past the release point
    EXPECT_GT(X(), kMinX);              // without reaching the end
    float rest = X();
    e.Step(30);
    EXPECT_FLOAT_EQ(X(), rest);
}

TEST_F(ScrollAreaTest, ReleaseWithoutInertiaStopsAtOnce) {
    area->inertia = false;
    area->SetHorizontalNormalizedPosition(0.5f);
    DragBy(-90.0f, 6);
    float released = X();
    // Thirty frames give any leftover velocity time to show.
    e.Step(30);
    EXPECT_FLOAT_EQ(X(), released);
    EXPECT_EQ(area->velocity, Vec2{});
}

TEST_F(ScrollAreaTest, GlideEndsOnStopMovementOrANewPress) {
    std::vector<std::function<void()>> stops = {
        [&] { area->StopMovement(); },
        [&] {
            // A press alone, with no drag after it, has to catch the gliding content.
            PointerEventData d;
            area->OnInitializePotentialDrag(d);
        },
    };
    for (std::size_t i = 0; i < stops.size(); ++i) {
        SCOPED_TRACE(i);
        area->SetHorizontalNormalizedPosition(0.5f);
        DragBy(-90.0f, 6);
        e.Step(5);
        // Confirms that the content is still gliding, or stopping it would prove nothing.
        ASSERT_NE(area->velocity.x, 0.0f);
        stops[i]();
        EXPECT_EQ(area->velocity, Vec2{});
        float at = X();
        e.Step(20);
        EXPECT_FLOAT_EQ(X(), at);
    }
}

TEST_F(ScrollAreaTest, ElasticOverscrollIsDampedAndSpringsBack) {
    struct Case {
        float start, bound, pull;  // pull: pointer travel past the bound, px
    };
    for (Case c : {Case{0, 0, 200}, Case{1, kMinX, -200}}) {
        SCOPED_TRACE(c.bound);
        area->SetHorizontalNormalizedPosition(c.start);
        Vec2 from = ViewCentreOnScreen();
        Drag(from, {from.x + c.pull, from.y}, 8, false);
        // The factor makes overscroll positive at both ends: past the left end x lies above the
        // bound, past the right end below it.
        float over = (X() - c.bound) * (c.pull > 0 ? 1.0f : -1.0f);
        EXPECT_GT(over, 1.0f);
        // The limits are shares of the pointer's travel: 150 of 200 px here and 240 of 400 px
        // below. The smaller share for the longer pull shows that resistance grows with distance.
        EXPECT_LT(over, 200.0f * 0.75f);
        // Pulling twice as far goes further, but still far less than the pointer.
        Drag(from, {from.x + 2 * c.pull, from.y}, 8, false);
        float further = (X() - c.bound) * (c.pull > 0 ? 1.0f : -1.0f);
        EXPECT_GT(further, over);
        EXPECT_LT(further, 400.0f * 0.6f);

        PointerEventData up;
        area->OnEndDrag(up);
        for (int i = 0; i < 60; ++i) {
            e.Step();
            float past = (X() - c.bound) * (c.pull > 0 ? 1.0f : -1.0f);
            // A spring that swung through the bound would make this negative; 0.01 is left for
            // rounding.
            EXPECT_GT(past, -0.01f) << "overshot the bound on frame " << i;
        }
        EXPECT_NEAR(X(), c.bound, 0.01f);
        // The spring has to end at exactly zero velocity, within the 60 frames above.
        EXPECT_EQ(area->velocity, Vec2{});
        EXPECT_NEAR(area->horizontalNormalizedPosition(), c.start, 1e-4f);
    }
}

TEST_F(ScrollAreaTest, ClampedNeverLeavesTheBounds) {
    area->movementType = Movement::Clamped;
    struct Case {
        float start, dx;
        int frames;
        float expected;
    };
    // Slow pulls past either end, and a quick flick that glides into the end.
    for (Case c : {Case{0, 300, 10, 0}, Case{1, -300, 10, kMinX}, Case{0.9f, -150, 3, kMinX}}) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.dx);
        area->SetHorizontalNormalizedPosition(c.start);
        auto inBounds = [&] {
            EXPECT_LE(X(), 0.001f);
            EXPECT_GE(X(), kMinX - 0.001f);
        };
        // The check runs after each dragged frame, so a brief step outside is caught as well as a
        // wrong resting place.
        DragBy(c.dx, c.frames, true, inBounds);
        for (int i = 0; i < 120; ++i) {
            e.Step();
            inBounds();
        }
        EXPECT_NEAR(X(), c.expected, 0.001f);
        EXPECT_EQ(area->velocity, Vec2{});
    }
    // Setting the position from code is clamped as well: 1.5 would otherwise put x at -1800.
    area->SetHorizontalNormalizedPosition(1.5f);
    EXPECT_NEAR(X(), kMinX, 0.001f);
}

TEST_F(ScrollAreaTest, ContentNotWiderThanViewportStaysPut) {
    struct Case {
        float width;
        Movement movement;
    };
    int calls = 0;  // outlives every case: the listener stays on the area after each one
    // A width of 600 equals the viewport's and is the boundary case, with a scroll range of zero.
    // At 400 the content must stay put under each movement type, even Unrestricted.
    for (Case c : {Case{kViewWidth, Movement::Elastic}, Case{400, Movement::Elastic},
                   Case{400, Movement::Clamped}, Case{400, Movement::Unrestricted}}) {
        SCOPED_TRACE(testing::Message() << c.width << " " << static_cast<int>(c.movement));
        area->movementType = c.movement;
        content->SetSizeDelta({c.width, 300.0f});
        content->SetAnchoredPosition({50, 0});  // wherever it was put
        // Lets the area take in the new size and position. A listener left from the previous case
        // may count that move, hence the reset that follows.
        e.Step();
        calls = 0;
        // Assigning a new list drops the previous case's listener, so listeners do not pile up.
        area->onValueChanged = {[&](Vec2) { ++calls; }};
        auto stays = [&] { EXPECT_FLOAT_EQ(X(), 50.0f); };
        DragBy(-200.0f, 5, true, stays);
        DragBy(200.0f, 5, true, stays);
        for (int i = 0; i < 60; ++i) {
            e.Step();
            stays();
        }
        // There is no range to divide by, so the position reads as 0 although x is 50.
        EXPECT_FLOAT_EQ(area->horizontalNormalizedPosition(), 0.0f);
        area->SetHorizontalNormalizedPosition(0.7f);
        stays();
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(ScrollAreaTest, ValueChangedReportsEachFrameTheContentMoves) {
    // Without inertia no glide follows the release, so the dragged frames alone produce reports.
    area->inertia = false;
    std::vector<float> seen;
    area->onValueChanged.push_back([&](Vec2 v) { seen.push_back(v.x); });
    DragBy(-120.0f, 4);
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]);
    // Each frame moves 30 of 1200 units, so the reports are 0.025, 0.05, 0.075 and 0.1.
    EXPECT_NEAR(seen.back(), 0.1f, 1e-4f);

    e.Step(10);  // resting: nothing to report
    EXPECT_EQ(seen.size(), 4u);

    area->SetHorizontalNormalizedPosition(0.5f);
    // A change made from code is reported as well, once, by the time the next frame has run.
    e.Step();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_NEAR(seen.back(), 0.5f, 1e-5f);
}

TEST_F(ScrollAreaTest, OnlyTheFingerThatStartedTheDragMovesTheContent) {
    area->SetHorizontalNormalizedPosition(0.5f);
    Vec2 c = ViewCentreOnScreen();
    PointerEventData first, second;
    first.pointerId = 0;
    second.pointerId = 1;
    first.position = c;
    area->OnBeginDrag(first);
    first.position = {c.x - 50, c.y};
    // OnDrag moves the content itself; this test does not step a single frame.
    area->OnDrag(first);
    ASSERT_NEAR(X(), -650.0f, 0.01f);

    second.position = {c.x + 400, c.y};  // a stray finger elsewhere
    // Neither a move nor a release with another pointerId may touch the drag in progress.
    area->OnDrag(second);
    area->OnEndDrag(second);
    EXPECT_NEAR(X(), -650.0f, 0.01f);
    EXPECT_TRUE(area->dragging());

    // A finger that begins its own drag takes over from where the content is.
    area->OnBeginDrag(second);
    second.position = {c.x + 430, c.y};
    area->OnDrag(second);
    // Travel counts from where this finger began, not from the first finger: 430 - 400 = 30, so x
    // goes from -650 to -620.
    EXPECT_NEAR(X(), -620.0f, 0.01f);
    area->OnEndDrag(second);
    // The second drag replaced the first, so ending it leaves none open although the first finger
    // sent no end event.
    EXPECT_FALSE(area->dragging());
}

TEST_F(ScrollAreaTest, CopyScrollsItsOwnContent) {
    SceneObject* copy = SceneObject::Instantiate(*viewObj, layer);
    auto* copyArea = copy->GetComponent<ScrollArea>();
    ASSERT_NE(copyArea, nullptr);
    // Instantiate has to point content at the copy's own child. If it still referred to the
    // original, the next call would scroll that one and X would read -1200.
    EXPECT_EQ(copyArea->content.Get(), copy->FindChild("Content")->transform());
    copyArea->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
}

}  // namespace
