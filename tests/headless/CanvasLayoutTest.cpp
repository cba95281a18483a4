#include <gtest/gtest.h>

#include "platform/backend/headless/HeadlessRunner.h"
#include "platform/device/Screen.h"
#include "platform/ui/RectTransform.h"
#include "support/TestCanvas.h"

using namespace Engine;

// A run that draws nothing (no screenshot asked for) still lays the canvas out for the screen it
// runs on, so what views read of their layout matches the frames that are drawn.
TEST(CanvasLayout, FollowsTheScreenInFramesThatAreNotDrawn) {
    struct Case {
        int width, height;
        float canvasWidth;  // canvas units: always 1080 high
    };
    const Case cases[] = {{1024, 768, 1440.0f}, {2400, 1080, 2400.0f}, {1920, 1080, 1920.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Made at the default size, as the start scene is before the run takes its --size.
        TestSupport::TestCanvas ui;
        Screen::SetCurrentResolution(c.width, c.height);
        UIImage* corner = TestSupport::TestCanvas::Image(ui.root(), "Corner", {0, 0}, {10, 10});
        auto* rt = static_cast<RectTransform*>(corner->transform());
        rt->SetAnchors({1, 1}, {1, 1});  // pinned to the top-right corner
        HeadlessRunner runner(ui.e.loop, nullptr);
        ASSERT_TRUE(runner.Run(1));
        EXPECT_FLOAT_EQ(ui.root()->rect().width, c.canvasWidth);
        EXPECT_FLOAT_EQ(ui.root()->rect().height, 1080.0f);
        Vec2 bottomLeft, topRight;
        ASSERT_TRUE(rt->ScreenCorners(bottomLeft, topRight));
        float px = static_cast<float>(c.height) / 1080.0f;  // screen pixels per canvas unit
        EXPECT_NEAR(bottomLeft.x, c.width - 5 * px, 0.5f);
        EXPECT_NEAR(bottomLeft.y, c.height - 5 * px, 0.5f);
    }
}
