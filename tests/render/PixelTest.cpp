/*
 * Draws sprites through a headless display and checks the colours read back: tint blending,
 * mirroring, depth order, scaling of the render resolution and soft edges. A test builds a
 * PixelFixture, adds sprites, calls Draw to fill the pixel buffer, then looks at single points
 * with At and ExpectColor or scans the buffer itself. The buffer is empty until Draw has run, so
 * no pixel may be read before that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/backend/headless/HeadlessDisplay.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "support/SceneCamera.h"
#include "support/TestEngine.h"

using namespace Engine;

namespace {

// A 64 x 32 texture, red on the left half and blue on the right, drawn 4 x 2 units large.
std::shared_ptr<Sprite> RedBlue() {
    std::vector<std::uint8_t> px(64 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * 64 + x) * 4];
            p[0] = x < 32 ? 255 : 0;
            p[2] = x < 32 ? 0 : 255;
            p[3] = 255;
        }
    auto s = std::make_shared<Sprite>();
    s->texture = Texture::FromRgba(64, 32, std::move(px));
    s->rect = {0, 0, 64, 32};
    return s;
}

// One white texel, so SetColor alone decides the drawn colour and the scale decides the size: at
// 100 texels per unit, a scale of 300 makes 3 units.
std::shared_ptr<Sprite> White() {
    auto s = std::make_shared<Sprite>();
    s->texture = Texture::FromRgba(1, 1, {255, 255, 255, 255});
    s->rect = {0, 0, 1, 1};
    return s;
}

// A black 320 x 180 screen seen by a 5.12-half-height camera: 17.6 px per unit.
struct PixelFixture {
    static constexpr int W = 320, H = 180;
    // Declared before display, so the engine is there when the display is made and still there
    // when it is destroyed.
    TestSupport::TestEngine e;
    std::unique_ptr<HeadlessDisplay> display;
    Camera* camera = nullptr;
    std::vector<std::uint8_t> rgba;

    explicit PixelFixture(HeadlessDrawing drawing = HeadlessDrawing::Software)
        : display(HeadlessDisplay::Create(W, H, drawing)) {
        Screen::SetCurrentResolution(W, H);
        // The display is null when Create fails. ASSERT_TRUE returns from the function it is in
        // and cannot be used in a constructor, so each test checks display itself.
        if (display) RenderDevice::SetCurrent(&display->device());
        camera = TestSupport::MakeSceneCamera();
    }
    // Runs before the members are destroyed, so the current device never points into a display
    // that is gone.
    ~PixelFixture() { RenderDevice::SetCurrent(nullptr); }

    SpriteRenderer* Add(std::shared_ptr<Sprite> s, Vec3 pos, Vec3 scale) {
        SceneObject* go = SceneObject::Create("s");
        go->transform()->SetLocalPosition(pos);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(std::move(s));
        return r;
    }
    // World point to the pixel under it.
    Color32 At(float wx, float wy) {
        // Counts from the middle of the screen; world y goes up and rows go down, hence the minus.
        // (4, 4) is column 160 + 70.3 = 230, row 90 - 70.3 = 19. The index is not checked, so the
        // point must lie on the screen: about 9.1 units to a side, 5.1 up or down.
        float ppu = H / 10.24f;
        int x = static_cast<int>(W / 2 + wx * ppu), y = static_cast<int>(H / 2 - wy * ppu);
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * W + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void Draw() { ASSERT_TRUE(display->RenderAndRead(rgba)); }
};

// Alpha is not compared, whatever want holds.
void ExpectColor(Color32 got, Color32 want, int tolerance = 3) {
    EXPECT_LE(std::abs(got.r - want.r), tolerance) << int(got.r) << " vs " << int(want.r);
    EXPECT_LE(std::abs(got.g - want.g), tolerance) << int(got.g) << " vs " << int(want.g);
    EXPECT_LE(std::abs(got.b - want.b), tolerance) << int(got.b) << " vs " << int(want.b);
}

}  // namespace

TEST(Pixels, TintWithAlphaBlendsOverTheBackground) {
    PixelFixture f;
    ASSERT_TRUE(f.display);
    f.Add(White(), {0, 0, 0}, {300, 300, 1})->SetColor({1, 0.5f, 0, 0.5f});  // 3 x 3 units
    f.Draw();
    // Half of the tint over black: red 255 x 1 x 0.5 = 127.5, green 255 x 0.5 x 0.5 = 63.75.
    ExpectColor(f.At(0, 0), {128, 64, 0, 255});
    ExpectColor(f.At(4, 4), {0, 0, 0, 255});  // outside: the black background
}

TEST(Pixels, NegativeScaleMirrors) {
    PixelFixture f;
    ASSERT_TRUE(f.display);
    f.Add(RedBlue(), {-4, 0, 0}, {6.25f, 6.25f, 1});
    f.Add(RedBlue(), {4, 0, 0}, {-6.25f, 6.25f, 1});
    f.Draw();
    struct Probe {
        float x;
        Color32 want;
    };
    const Probe probes[] = {{-5, {255, 0, 0, 255}},
                            {-3, {0, 0, 255, 255}},
                            {3, {0, 0, 255, 255}},  // mirrored: blue now on the left
                            {5, {255, 0, 0, 255}}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "x = " << p.x);
        ExpectColor(f.At(p.x, 0), p.want);
    }
}

TEST(Pixels, NearerSpritesCoverFartherOnesWhateverTheirOrder) {
    PixelFixture f;
    ASSERT_TRUE(f.display);
    f.Add(White(), {0, 0, -1}, {200, 200, 1})->SetColor({0, 1, 0, 1});  // near, made first
    f.Add(White(), {0, 0, 3}, {400, 400, 1})->SetColor({1, 0, 0, 1});   // far
    f.Add(White(), {3, 3, 14}, {100, 100, 1})->SetColor({0, 0, 1, 1});  // beyond the far clip
    f.Draw();
    ExpectColor(f.At(0, 0), {0, 255, 0, 255});
    // The green square ends 1 unit from the centre and the red one 2, so only red is left here.
    ExpectColor(f.At(1.5f, 1.5f), {255, 0, 0, 255});
    ExpectColor(f.At(3, 3), {0, 0, 0, 255});
}

TEST(Pixels, TheRenderResolutionIsScaledToTheScreen) {
    PixelFixture f;
    ASSERT_TRUE(f.display);
    Screen::SetCurrentResolution(160, 90);  // half the output, same aspect
    f.Add(White(), {0, 0, 0}, {300, 300, 1})->SetColor({1, 1, 0, 1});
    f.Draw();
    // The square ends at 1.5 units, column 186.4. At still counts in output pixels: 1.4 gives
    // column 184 and 1.6 gives 188, one on each side of that edge.
    ExpectColor(f.At(1.4f, 1.4f), {255, 255, 0, 255});
    ExpectColor(f.At(1.6f, 1.6f), {0, 0, 0, 255});
}

// Soft edges drawn magnified by the GPU, which filters linearly: the transparent texels beside
// them must not darken them (they decode as transparent black). Over white, a white sprite's
// edge stays white.
TEST(Pixels, SoftEdgesHaveNoDarkFringeUnderGl) {
    TestSupport::LogCapture log;
    PixelFixture f(HeadlessDrawing::Gl);
    if (!f.display)
        GTEST_SKIP() << "this machine has no OpenGL, even in software: "
                     << (log.lines.empty() ? "" : log.lines.back().message);
    f.camera->backgroundColor = Color::White();
    // 8 x 4 texels: opaque white, a half-transparent column, then transparent black.
    std::vector<std::uint8_t> px(8 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * 8 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = x < 3 ? 255 : 128;
        }
    auto s = std::make_shared<Sprite>();
    s->texture = Texture::FromRgba(8, 4, std::move(px));
    s->rect = {0, 0, 8, 4};
    f.Add(std::move(s), {0, 0, 0}, {80, 80, 1});  // 6.4 x 3.2 units: 14 px per texel
    f.Draw();
    int darkest = 255;
    // The middle row crosses the background, the sprite and both its edges. All of it is meant to
    // be white, so the lowest channel value finds a fringe in whatever column it appears.
    for (int x = 0; x < PixelFixture::W; ++x) {
        const std::uint8_t* p =
            &f.rgba[(static_cast<std::size_t>(PixelFixture::H / 2) * PixelFixture::W + x) * 4];
        darkest = std::min({darkest, int(p[0]), int(p[1]), int(p[2])});
    }
    EXPECT_GE(darkest, 250);
}
