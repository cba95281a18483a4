/*
 * Checks how particle systems and lines are drawn, both in the scene and under a UI canvas. Some
 * tests render to a headless display and read pixels back; others stop earlier and count vertices
 * or look at the order of the canvas walk. Burst and Line build the subjects, and PixelFixture
 * turns a world position into the pixel that shows it. A display must be made the current render
 * device before drawing, and the device is cleared again before that display is destroyed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/backend/headless/HeadlessDisplay.h"
#include "platform/device/Screen.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasWalk.h"
#include "support/SceneCamera.h"
#include "support/TestCanvas.h"
#include "support/TestEngine.h"

using namespace Engine;

namespace {

// One opaque white pixel fills its quad evenly, so a tint comes out as the exact colour asked for,
// where the default dot has soft edges.
std::shared_ptr<Sprite> WhitePixel() {
    auto s = std::make_shared<Sprite>();
    s->texture = Texture::FromRgba(1, 1, {255, 255, 255, 255});
    s->rect = {0, 0, 1, 1};
    return s;
}

// A still burst of `count` particles of the given size at pos.
ParticleSystem* Burst(Vec3 pos, int count, float size, Transform* parent = nullptr) {
    SceneObject* go = SceneObject::Create("Burst", parent);
    go->transform()->SetLocalPosition(pos);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0.0f;
    ps->bursts = {{0.0f, count}};
    // Without speed the particles stay at pos, so the tests can sample a known place.
    ps->startSpeed = FloatRange::Constant(0.0f);
    ps->startSize = FloatRange::Constant(size);
    ps->shape = ParticleShape::Point;
    ps->Play();
    // The burst at time 0 fires in this tiny step. The settings above have to be in place by then,
    // because the particles are born here.
    ps->Simulate(0.001f);
    return ps;
}

// The points are relative to the object, so z moves the whole line in depth without changing the
// points.
LineRenderer* Line(std::vector<Vec3> points, float width, Color from, Color to, float z = 0) {
    SceneObject* go = SceneObject::Create("Line");
    go->transform()->SetLocalPosition({0, 0, z});
    auto* line = go->AddComponent<LineRenderer>();
    line->points = std::move(points);
    line->startWidth = line->endWidth = width;
    line->startColor = from;
    line->endColor = to;
    return line;
}

// A black 320 x 180 screen seen by the app's scene camera: 17.58 px per unit.
struct PixelFixture {
    // At 16:9 and 180 rows, one unit is 180 / 10.24 = 17.58 pixels, so the view reaches about 9.1
    // units to each side and 5.12 up and down.
    static constexpr int W = 320, H = 180;
    TestSupport::TestEngine e;
    std::unique_ptr<HeadlessDisplay> display = HeadlessDisplay::Create(W, H);
    std::vector<std::uint8_t> rgba;
    Camera* camera;

    PixelFixture() {
        Screen::SetCurrentResolution(W, H);
        RenderDevice::SetCurrent(&display->device());
        camera = TestSupport::MakeSceneCamera();
    }
    // The destructor body runs before the members are destroyed, so the current device is cleared
    // while the display that owns it still exists.
    ~PixelFixture() { RenderDevice::SetCurrent(nullptr); }

    // World (-4, 2) gives x = 160 - 70.3 and y = 90 - 35.2, which is pixel (89, 54): rows count
    // downwards, so world y is subtracted. Draw has to fill the buffer first, and the position
    // must lie inside the view, as the index is not checked.
    Color32 At(float wx, float wy) {
        float ppu = H / 10.24f;
        int x = static_cast<int>(W / 2 + wx * ppu), y = static_cast<int>(H / 2 - wy * ppu);
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * W + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void Draw() { ASSERT_TRUE(display->RenderAndRead(rgba)); }
};

// Runs from 0 for black to 765 for white; alpha is left out.
int Brightness(Color32 c) {
    return c.r + c.g + c.b;
}

}  // namespace

TEST(FxPixels, BurstAndLineDrawWhereTheyAre) {
    PixelFixture f;
    ASSERT_TRUE(f.display);
    Burst({-4, 2, 0}, 10, 1.0f);  // the soft default dot
    Line({{1, -2, 0}, {5, -2, 0}}, 0.5f, {1, 0, 0, 1}, {0, 0, 1, 1});
    f.Draw();
    EXPECT_GT(Brightness(f.At(-4, 2)), 600);    // ten dots stacked at the centre
    EXPECT_LT(Brightness(f.At(-4, 0.5f)), 10);  // nothing a unit below the dot's rim
    Color32 nearStart = f.At(1.3f, -2), nearEnd = f.At(4.7f, -2);
    EXPECT_GT(nearStart.r, 200);
    EXPECT_LT(nearStart.b, 60);
    EXPECT_GT(nearEnd.b, 200);
    EXPECT_LT(nearEnd.r, 60);
    EXPECT_LT(Brightness(f.At(3, -1.5f)), 10);  // half a unit off a half-unit-wide line
    EXPECT_LT(Brightness(f.At(0, 0)), 10);
}

// A larger z is farther away here: the wall stands at 1, one burst at 2, the other at 0 and the
// line at 3. Every subject lies within the wall's outline, so depth alone decides what is seen.
TEST(FxPixels, ParticlesAndLinesTakeTheirPlaceInDepth) {
    PixelFixture f;
    ASSERT_TRUE(f.display);
    SceneObject* wall = SceneObject::Create("Wall");
    wall->transform()->SetLocalPosition({0, 0, 1});
    wall->transform()->SetLocalScale({300, 300, 1});  // 3 x 3 units
    auto* r = wall->AddComponent<SpriteRenderer>();
    r->SetSprite(WhitePixel());
    r->SetColor({0, 1, 0, 1});
    ParticleSystem* behind = Burst({-0.5f, 0, 2}, 1, 0.8f);
    behind->sprite = WhitePixel();
    ParticleSystem* before = Burst({0.5f, 0, 0}, 1, 0.8f);
    before->sprite = WhitePixel();
    before->SetStartColor({1, 0, 0, 1});
    // The particle born inside Burst predates the new colour, so it is removed and the burst is
    // fired again.
    before->Clear();
    before->Play();
    before->Simulate(0.001f);
    Line({{-1, -1, 0}, {1, -1, 0}}, 0.4f, {0, 0, 1, 1}, {0, 0, 1, 1}, 3.0f);  // behind the wall
    f.Draw();
    EXPECT_EQ(f.At(-0.5f, 0).g, 255);  // the wall covers the burst behind it
    EXPECT_GT(f.At(0.5f, 0).r, 250);   // the burst in front shows
    // No green at all means that the wall does not shine through the opaque particle.
    EXPECT_EQ(f.At(0.5f, 0).g, 0);
    EXPECT_EQ(f.At(0, -1).b, 0);  // the line is behind too
}

TEST(FxScenePass, LayersClipAndCanvasesDecideWhoDraws) {
    TestSupport::TestCanvas ui;
    TestSupport::MakeSceneCamera();
    ParticleSystem* seen = Burst({0, 0, 0}, 3, 1.0f);
    ParticleSystem* otherLayer = Burst({0, 0, 0}, 3, 1.0f);
    otherLayer->sceneObject()->SetLayer(5);  // the canvas's layer, which the scene camera draws
    // Clearing bit 5 takes that layer away from the scene camera, which hides both the second
    // burst and the line placed on it below.
    Camera::main()->cullingMask = ~(1 << 5);
    Burst({0, 0, 20}, 3, 1.0f);            // beyond the far clip
    Burst({0, 0, 0}, 4, 1.0f, ui.root());  // under the canvas: the UI pass's
    LineRenderer* line = Line({{0, 0, 0}, {1, 0, 0}}, 0.1f, Color::White(), Color::White());
    line->sceneObject()->SetLayer(5);
    Line({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0.1f, Color::White(), Color::White());
    const DrawList& list = Renderer::BuildScene(1920, 1080);
    // Each particle and each line segment is one quad of four vertices: 3 * 4 + 2 * 4 = 20.
    // Anything that should have been left out would raise the count, the canvas burst alone by 16.
    EXPECT_EQ(list.vertices().size(), (3u + 2u) * 4u);  // the seen burst and the 2-segment line
    (void)seen;
}

TEST(FxUiPass, ParticlesUnderACanvasDrawInHierarchyOrder) {
    TestSupport::TestCanvas ui;
    auto* below =
        TestSupport::TestCanvas::Image(ui.root(), "Below", {0, 0}, {400, 400}, {0, 1, 0, 1});
    ParticleSystem* ps = Burst({0, 0, 0}, 2, 100.0f, ui.root());
    auto* above =
        TestSupport::TestCanvas::Image(ui.root(), "Above", {0, 0}, {50, 50}, {0, 0, 1, 1});
    (void)below;
    (void)above;
    std::vector<const Graphic*> order;
    UiDrawContext ctx;
    // The callback records the graphics in the order the walk reaches them. Siblings come in the
    // order they were created, so the burst belongs at index 1, between the two images.
    WalkCanvas(ui.root()->sceneObject(), 1.0f, true, ctx,
               [&](const Graphic& g, float, bool, const UiDrawContext&) { order.push_back(&g); });
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[1], ps);
    DrawList list;
    // Two particles give eight vertices, and half of the full alpha 255 is 127.5, hence 128 with a
    // tolerance of 1.
    order[1]->Populate(ctx, 0.5f, list);
    ASSERT_EQ(list.vertices().size(), 8u);
    EXPECT_NEAR(list.vertices()[0].color.a, 128, 1);  // alpha groups reach the particles
}

TEST(FxUiPass, CanvasDrawsParticlesBetweenTheirSiblings) {
    TestSupport::TestCanvas ui;
    auto display = HeadlessDisplay::Create(1920, 1080);
    ASSERT_TRUE(display);
    RenderDevice::SetCurrent(&display->device());
    TestSupport::TestCanvas::Image(ui.root(), "Below", {0, 0}, {400, 400}, {0, 1, 0, 1});
    ParticleSystem* ps = Burst({0, 0, 0}, 1, 100.0f, ui.root());
    ps->sprite = WhitePixel();
    ps->SetStartColor({1, 0, 0, 1});
    ps->Clear();
    // The colour is taken up by a new particle, so the burst is restarted after it is set.
    ps->Play();
    ps->Simulate(0.001f);
    TestSupport::TestCanvas::Image(ui.root(), "Above", {0, 0}, {20, 20}, {0, 0, 1, 1});
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(display->RenderAndRead(rgba));
    // Here x and y are screen pixels already. Around the centre (960, 540) the upper image covers
    // 10 px to each side, the particle 50 and the lower image 200, so offsets of 0, 35 and 120
    // each meet a different one on top.
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 1920 + x) * 4];
        return Color32{p[0], p[1], p[2], p[3]};
    };
    EXPECT_GT(at(960, 540).b, 250);       // the image above covers the middle
    EXPECT_GT(at(960 + 35, 540).r, 250);  // the particle (100 px) over the image below
    EXPECT_EQ(at(960 + 35, 540).g, 0);
    EXPECT_GT(at(960 + 120, 540).g, 250);  // past the particle, the image below
    // The display goes away at the end of this scope, so the device must not stay current.
    RenderDevice::SetCurrent(nullptr);
}
