#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/backend/headless/HeadlessDisplay.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/RectMask.h"
#include "support/TestCanvas.h"

using namespace Engine;
using TestSupport::TestCanvas;

namespace {

// A 480 x 270 screen: a canvas unit is a quarter pixel.
struct CanvasPixels {
    TestCanvas ui{480, 270};
    std::unique_ptr<HeadlessDisplay> display = HeadlessDisplay::Create(480, 270);
    std::vector<std::uint8_t> rgba;

    CanvasPixels() { RenderDevice::SetCurrent(display.get() ? &display->device() : nullptr); }
    ~CanvasPixels() { RenderDevice::SetCurrent(nullptr); }

    // The pixel under a canvas point (units from the centre, y up).
    Color32 At(float x, float y) const {
        int px = static_cast<int>(240 + x / 4), py = static_cast<int>(135 - y / 4);
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(py) * 480 + px) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

void ExpectNear(Color32 got, Color32 want) {
    EXPECT_LE(std::abs(got.r - want.r), 3) << int(got.r) << " vs " << int(want.r);
    EXPECT_LE(std::abs(got.g - want.g), 3) << int(got.g) << " vs " << int(want.g);
    EXPECT_LE(std::abs(got.b - want.b), 3) << int(got.b) << " vs " << int(want.b);
}

}  // namespace

TEST(CanvasPixels, HierarchyOrderAndAlphaGroupsMultiply) {
    CanvasPixels f;
    ASSERT_TRUE(f.display);
    TestCanvas::Image(f.ui.root(), "Red", {-400, 0}, {300, 300}, {1, 0, 0, 1});
    // Later siblings draw over earlier ones.
    TestCanvas::Image(f.ui.root(), "Blue", {-300, 0}, {100, 100}, {0, 0, 1, 1});
    UIImage* faded = TestCanvas::Image(f.ui.root(), "Faded", {300, 0}, {300, 300});
    faded->sceneObject()->AddComponent<AlphaGroup>()->alpha = 0.5f;
    UIImage* inner =
        TestCanvas::Image(faded->transform(), "Inner", {0, 0}, {100, 100}, {0, 1, 0, 1});
    inner->sceneObject()->AddComponent<AlphaGroup>()->alpha = 0.5f;  // 0.25 in all
    UIImage* gone = TestCanvas::Image(f.ui.root(), "Gone", {0, 300}, {200, 200});
    gone->sceneObject()->AddComponent<AlphaGroup>()->alpha = 0;
    ASSERT_TRUE(f.display->RenderAndRead(f.rgba));

    ExpectNear(f.At(-480, 0), {255, 0, 0, 255});
    ExpectNear(f.At(-300, 0), {0, 0, 255, 255});
    ExpectNear(f.At(400, 100), {128, 128, 128, 255});  // white at 0.5 over black
    // green at 0.25 over the half-white: 0.5 * 0.75 = 0.375 of white, plus a quarter of green
    ExpectNear(f.At(300, 0), {96, 159, 96, 255});
    ExpectNear(f.At(0, 300), {0, 0, 0, 255});
}

TEST(CanvasPixels, AMaskClipsWhatLiesBelowIt) {
    CanvasPixels f;
    ASSERT_TRUE(f.display);
    UIImage* viewport =
        TestCanvas::Image(f.ui.root(), "Viewport", {0, 0}, {400, 200}, {0, 0, 1, 1});
    viewport->sceneObject()->AddComponent<RectMask>();
    // Half inside the viewport, half out to the right.
    TestCanvas::Image(viewport->transform(), "Tile", {200, 0}, {200, 100}, {1, 1, 0, 1});
    ASSERT_TRUE(f.display->RenderAndRead(f.rgba));
    ExpectNear(f.At(150, 0), {255, 255, 0, 255});
    ExpectNear(f.At(250, 0), {0, 0, 0, 255});
    ExpectNear(f.At(-150, 0), {0, 0, 255, 255});
}
