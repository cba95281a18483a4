#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/HeadlessDisplay.h"
#include "platform/backend/sdl/SdlRenderDevice.h"
#include "support/TestEngine.h"

using namespace Engine;

// Only SDL's software renderer needs large triangles cut; on OpenGL the cuts would leave
// T-junctions for the GPU to show as seams, so the device must tell the two apart.
TEST(RenderDeviceCuts, OnlyTheSoftwareRendererCutsTriangles) {
    struct Case {
        HeadlessDrawing drawing;
        bool cuts;
    };
    for (Case c : {Case{HeadlessDrawing::Software, true}, Case{HeadlessDrawing::Gl, false}}) {
        TestSupport::LogCapture log;
        std::unique_ptr<HeadlessDisplay> display = HeadlessDisplay::Create(64, 48, c.drawing);
        if (!display && c.drawing == HeadlessDrawing::Gl)
            GTEST_SKIP() << "this machine has no OpenGL, even in software: "
                         << (log.lines.empty() ? "" : log.lines.back().message);
        ASSERT_TRUE(display);
        auto* device = dynamic_cast<SdlRenderDevice*>(&display->device());
        ASSERT_TRUE(device);
        EXPECT_EQ(device->cutsTriangles(), c.cuts);
    }
}
