/*
 * Drives the immediate-mode Gui against a device that records draw calls, then checks the recorded
 * geometry, textures and click results. Button answers the click at once and queues its shapes;
 * Draw turns the queue into one untextured call for the panels and, when there is text to draw,
 * one textured call for it; Clear ends the frame. Gui's state is static and the device and font
 * are shared by the suite, so the fixture resets them around each test. Drawing does not empty the
 * queue, so a test that runs several frames has to call Clear itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/Gui.h"
#include "render/LogCapture.h"
#include "render/RecordingDevice.h"

using Engine::BlendMode;
using Engine::Color;
using Engine::Color32;
using Engine::Font;
using Engine::Gui;
using Engine::Vec2;
using Engine::Vertex;

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Box {
    // Starts inside out, so the first vertex replaces all four sides. With no vertices it stays
    // that way, with left greater than right.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    float CentreX() const { return (left + right) / 2; }
    float CentreY() const { return (top + bottom) / 2; }
};

Box Bounds(const std::vector<Vertex>& vertices) {
    Box b;
    for (const Vertex& v : vertices)
        b = {std::min(b.left, v.x), std::min(b.top, v.y), std::max(b.right, v.x),
             std::max(b.bottom, v.y)};
    return b;
}

// One device and font for the whole suite: a texture remembers the device it was uploaded to.
class GuiTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        device = new RecordingDevice();
        Engine::RenderDevice::SetCurrent(device);
        font = Font::FromFile(kDejaVu, 18.0f);
    }
    // The font goes first, while the device its texture belongs to still exists. The current
    // device is unset before the delete so that it never points at freed memory.
    static void TearDownTestSuite() {
        font.reset();
        Engine::RenderDevice::SetCurrent(nullptr);
        delete device;
    }
    void SetUp() override {
        // A fatal failure here keeps the test body from running and using a null font.
        ASSERT_NE(font, nullptr);
        device->calls.clear();
        // Clear comes before SetFont because a font set while buttons are queued takes effect only
        // in the next frame.
        Gui::Clear();
        Gui::SetFont(font);
        // Parks the pointer outside the buttons with no release, so a click cannot carry over from
        // an earlier test.
        Gui::SetPointer({-100, -100}, false);
    }
    void TearDown() override {
        Gui::Clear();
        // Puts back the path that the missing-font test replaces.
        Gui::SetDefaultFontPath(kDejaVu);
        Gui::SetFont(nullptr);
    }

    static inline RecordingDevice* device = nullptr;
    static inline std::shared_ptr<Font> font;
};

TEST_F(GuiTest, DrawsEveryButtonInTwoCallsUntilCleared) {
    Gui::Button(10, 10, 120, 40, "One");
    Gui::Button(10, 60, 120, 40, "Two");
    Gui::Button(10, 110, 120, 40, "Three");
    EXPECT_EQ(Gui::queuedCount(), 3u);

    Gui::Draw(*device);
    ASSERT_EQ(device->calls.size(), 2u);
    const RecordingDevice::DrawCall rects = device->calls[0];  // copies: Draw below grows calls
    const RecordingDevice::DrawCall text = device->calls[1];
    // Texture 0 marks the untextured panel call.
    EXPECT_EQ(rects.texture, 0u);
    EXPECT_EQ(rects.blend, BlendMode::Alpha);
    EXPECT_EQ(rects.vertices.size(), 3u * 5 * 4);  // a fill and four border strips each
    EXPECT_EQ(rects.indices.size(), 3u * 5 * 6);
    EXPECT_EQ(text.texture, font->texture()->DeviceId());
    EXPECT_NE(text.texture, 0u);
    EXPECT_EQ(text.blend, BlendMode::Alpha);
    // One quad per letter: 3 + 3 + 5 = 11 glyphs, so 44 vertices and 66 indices.
    EXPECT_EQ(text.vertices.size(), (3u + 3 + 5) * 4);
    EXPECT_EQ(text.indices.size(), (3u + 3 + 5) * 6);
    for (const Vertex& v : text.vertices)
        EXPECT_EQ(v.color, (Color32{255, 255, 255, 255}));

    Gui::Draw(*device);  // drawing again changes nothing
    ASSERT_EQ(device->calls.size(), 4u);
    EXPECT_EQ(device->calls[2].vertices.size(), rects.vertices.size());
    EXPECT_EQ(device->calls[3].vertices.size(), text.vertices.size());
    EXPECT_EQ(Gui::queuedCount(), 3u);

    Gui::Clear();
    EXPECT_EQ(Gui::queuedCount(), 0u);
    Gui::Draw(*device);
    EXPECT_EQ(device->calls.size(), 4u);
}

TEST_F(GuiTest, PanelFillsTheRectangleOnceWithALighterBorder) {
    const Color background{0.2f, 0.4f, 0.6f, 0.5f};
    Gui::SetBackgroundColor(background);
    Gui::Button(10, 20, 100, 40, "");
    Gui::Draw(*device);
    ASSERT_EQ(device->calls.size(), 1u);  // no label, no text call
    const std::vector<Vertex>& vertices = device->calls[0].vertices;

    const Box box = Bounds(vertices);
    EXPECT_EQ(box.left, 10.0f);
    EXPECT_EQ(box.top, 20.0f);
    EXPECT_EQ(box.right, 110.0f);
    EXPECT_EQ(box.bottom, 60.0f);

    // The parts tile the rectangle: no gap, and no overlap that would double the alpha.
    float area = 0;
    int fills = 0;
    const Color32 fill = background.ToColor32();
    // Each group of four vertices is one quad, either the fill or a border strip.
    for (std::size_t i = 0; i + 4 <= vertices.size(); i += 4) {
        const Box part = Bounds({vertices.begin() + long(i), vertices.begin() + long(i) + 4});
        area += (part.right - part.left) * (part.bottom - part.top);
        const Color32 c = vertices[i].color;
        // The fill is told from the strips by its exact colour. It is 98 wide: the button's 100
        // less a 1 pixel border on each side.
        if (c == fill) {
            ++fills;
            EXPECT_EQ(part.right - part.left, 98.0f);
            continue;
        }
        // The shorter side is the thickness, whichever way the strip runs.
        EXPECT_EQ(std::min(part.right - part.left, part.bottom - part.top), 1.0f);
        EXPECT_GT(c.r, fill.r);
        EXPECT_GT(c.g, fill.g);
        EXPECT_GT(c.b, fill.b);
        EXPECT_EQ(c.a, fill.a);
    }
    EXPECT_EQ(fills, 1);
    // The fill is 98 x 38 = 3724 and the strips make up the other 276. Whole numbers this small
    // are exact in float, so plain equality holds.
    EXPECT_EQ(area, 100.0f * 40.0f);
}

TEST_F(GuiTest, LabelIsCentredInItsButton) {
    struct Case {
        float x, y, width, height;
        const char* label;
    };
    const Case cases[] = {
        {40, 30, 200, 60, "Play"},
        {300, 5, 80, 30, "i"},
        {0, 200, 400, 100, "WWWWWW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this reset, calls[1] would still be the first case's text.
        device->calls.clear();
        Gui::Clear();
        Gui::Button(c.x, c.y, c.width, c.height, c.label);
        Gui::Draw(*device);
        ASSERT_EQ(device->calls.size(), 2u);
        const Box text = Bounds(device->calls[1].vertices);
        // The slack is there because the glyph quads need not sit evenly within the space the text
        // is laid out in.
        EXPECT_NEAR(text.CentreX(), c.x + c.width / 2, 2.0f);
        EXPECT_NEAR(text.CentreY(), c.y + c.height / 2, 2.0f);
    }
}

TEST_F(GuiTest, ClickIsAPointerReleaseInsideThisFrame) {
    struct Case {
        const char* name;
        Vec2 pointer;
        bool wentUp;
        bool clicked;
    };
    // The button covers [100, 200) x [50, 90).
    const Case cases[] = {
        {"released inside", {150, 70}, true, true},
        {"held inside", {150, 70}, false, false},
        {"released to the right", {250, 70}, true, false},
        {"released above", {150, 40}, true, false},
        {"released on the top left corner", {100, 50}, true, true},
        {"released on the right edge", {200, 70}, true, false},
        {"released on the bottom edge", {150, 90}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer has to be set before the button, since Button decides the click as it is
        // called.
        Gui::SetPointer(c.pointer, c.wentUp);
        EXPECT_EQ(Gui::Button(100, 50, 100, 40, "Go"), c.clicked);
        Gui::Clear();
    }
}

TEST_F(GuiTest, ReleaseIsForgottenAtTheEndOfTheFrame) {
    Gui::SetPointer({150, 70}, true);
    EXPECT_TRUE(Gui::Button(100, 50, 100, 40, "Go"));
    Gui::Clear();
    // The button is the same and the pointer has not been set again, so only Clear can account for
    // the different answer.
    EXPECT_FALSE(Gui::Button(100, 50, 100, 40, "Go"));
}

TEST_F(GuiTest, EmptyButtonQueuesNothingAndIsNeverClicked) {
    // This is the top left corner, which would count as inside if the button had any size.
    Gui::SetPointer({100, 50}, true);
    EXPECT_FALSE(Gui::Button(100, 50, 0, 40, "Go"));
    EXPECT_FALSE(Gui::Button(100, 50, 40, -1, "Go"));
    EXPECT_EQ(Gui::queuedCount(), 0u);
    Gui::Draw(*device);
    EXPECT_TRUE(device->calls.empty());
}

TEST_F(GuiTest, LoadsTheDefaultFontWhenNoneIsSet) {
    Gui::SetFont(nullptr);
    Gui::Button(0, 0, 100, 30, "Hi");
    Gui::Draw(*device);
    ASSERT_EQ(device->calls.size(), 2u);
    EXPECT_NE(device->calls[1].texture, 0u);
    // Gui loaded a font of its own from the default path, so its atlas is a different texture from
    // the suite font's.
    EXPECT_NE(device->calls[1].texture, font->texture()->DeviceId());
    // A copy, because the next Draw adds to calls and could move the recorded vertices.
    const std::vector<Vertex> fromDefault = device->calls[1].vertices;

    // The default is DejaVu Sans at 18 px: the same layout as the suite's font.
    Gui::Clear();
    Gui::SetFont(font);
    Gui::Button(0, 0, 100, 30, "Hi");
    Gui::Draw(*device);
    ASSERT_EQ(device->calls.size(), 4u);
    // Calls were not cleared in between: 0 and 1 belong to the default font, 2 and 3 to the
    // suite's.
    const std::vector<Vertex>& fromSuite = device->calls[3].vertices;
    ASSERT_EQ(fromDefault.size(), fromSuite.size());
    for (std::size_t i = 0; i < fromSuite.size(); ++i) {
        EXPECT_EQ(fromDefault[i].x, fromSuite[i].x);
        EXPECT_EQ(fromDefault[i].y, fromSuite[i].y);
    }
}

TEST_F(GuiTest, WithoutAFontButtonsStillDrawAndOneLineSaysSo) {
    LogCapture log;
    // Has to take effect even if an earlier test already made Gui load the default font.
    Gui::SetDefaultFontPath("/nonexistent/NoSuchFont.ttf");
    Gui::SetFont(nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        device->calls.clear();
        // Set again in each frame, because Clear drops the release.
        Gui::SetPointer({10, 10}, true);
        EXPECT_TRUE(Gui::Button(0, 0, 100, 30, "One"));
        Gui::Button(0, 40, 100, 30, "Two");
        Gui::Draw(*device);
        ASSERT_EQ(device->calls.size(), 1u);
        EXPECT_EQ(device->calls[0].texture, 0u);
        EXPECT_EQ(device->calls[0].vertices.size(), 2u * 5 * 4);
        Gui::Clear();
    }
    // Six buttons over three frames want text, yet the failure is reported once, not per button or
    // per frame.
    EXPECT_EQ(log.CountContaining("text is unavailable"), 1u);
    EXPECT_EQ(log.CountContaining("/nonexistent/NoSuchFont.ttf"), 1u);
}

TEST_F(GuiTest, ReusesItsBuffersFromFrameToFrame) {
    std::vector<const Vertex*> sources;
    for (int frame = 0; frame < 3; ++frame) {
        device->calls.clear();
        for (int i = 0; i < 6; ++i)
            Gui::Button(10, 10 + 40.0f * i, 150, 30, "Button");
        Gui::Draw(*device);
        Gui::Clear();
        ASSERT_EQ(device->calls.size(), 2u);
        // The first frame may still grow the buffers. Later frames queue the same six buttons, so
        // the vertices must come from the same addresses, which are compared but never read
        // through.
        if (frame > 0) {
            EXPECT_EQ(device->calls[0].source, sources[0]);
            EXPECT_EQ(device->calls[1].source, sources[1]);
        }
        sources = {device->calls[0].source, device->calls[1].source};
    }
}

TEST_F(GuiTest, FontChangeMidFrameAppliesFromTheNextFrame) {
    const std::shared_ptr<Font> large = Font::FromFile(kDejaVu, 36.0f);
    ASSERT_NE(large, nullptr);
    Gui::Button(0, 0, 200, 60, "A");
    Gui::SetFont(large);
    Gui::Button(0, 70, 200, 60, "B");
    Gui::Draw(*device);
    ASSERT_EQ(device->calls.size(), 2u);
    // Both labels use the old atlas, including "B", which was queued after the change: the frame's
    // text is a single call with a single texture.
    EXPECT_EQ(device->calls[1].texture, font->texture()->DeviceId());

    Gui::Clear();
    device->calls.clear();
    Gui::Button(0, 0, 200, 60, "A");
    Gui::Draw(*device);
    ASSERT_EQ(device->calls.size(), 2u);
    EXPECT_EQ(device->calls[1].texture, large->texture()->DeviceId());
    // A letter from the 18 pixel font could not be this tall, so the glyphs must come from the 36
    // pixel one.
    EXPECT_GT(Bounds(device->calls[1].vertices).bottom - Bounds(device->calls[1].vertices).top,
              20.0f);
}

TEST_F(GuiTest, TextIsSkippedOnADeviceTheAtlasIsNotOn) {
    RecordingDevice other;
    LogCapture log;
    Gui::Button(0, 0, 100, 30, "Hi");
    Gui::Draw(other);
    Gui::Draw(other);
    // One panel call per Draw and no text call: the atlas belongs to the suite's device, so its id
    // would mean nothing on this one.
    ASSERT_EQ(other.calls.size(), 2u);
    EXPECT_EQ(other.calls[0].texture, 0u);
    EXPECT_EQ(other.calls[1].texture, 0u);
    // The atlas is not uploaded to the second device either.
    EXPECT_TRUE(other.textures.empty());
    // Said once per process: on the first skip, and not again in a repeated run.
    static int runs = 0;
    EXPECT_EQ(log.lines.size(), ++runs == 1 ? 1u : 0u);
}

}  // namespace
