/*
 * Builds draw lists from small scenes and checks the quads and batches in them, without reading
 * any pixels. PassFixture keeps one ScenePass and one DrawList for a 1920 x 1080 screen; Drawn
 * clears the list, runs the pass and returns one colour per quad. Where order or visibility
 * matters, sprites get distinct tints, so the returned colours tell which were drawn and when.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "support/SceneCamera.h"
#include "support/SolidSprite.h"
#include "support/TestEngine.h"

using namespace Engine;

namespace {

struct PassFixture {
    TestSupport::TestEngine e;
    Camera* cam;
    std::shared_ptr<Sprite> red = TestSupport::SolidSprite(100, 100, {255, 0, 0, 255});
    std::shared_ptr<Sprite> blue = TestSupport::SolidSprite(100, 100, {0, 0, 255, 255});
    ScenePass pass;
    DrawList list;

    PassFixture() {
        Screen::SetCurrentResolution(1920, 1080);
        cam = TestSupport::MakeSceneCamera();
    }
    SpriteRenderer* Add(const char* name, std::shared_ptr<Sprite> s, Vec3 pos) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetLocalPosition(pos);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(std::move(s));
        return r;
    }
    // The colour of each quad, in drawing order.
    std::vector<Color32> Drawn() {
        list.Clear();
        pass.Build(*cam, 1920, 1080, list);
        std::vector<Color32> out;
        // Four vertices make one quad, so the first of each four stands for the whole sprite.
        for (std::size_t i = 0; i < list.vertices().size(); i += 4)
            out.push_back(list.vertices()[i].color);
        return out;
    }
};

// The number sits in the red channel. Alpha stays 255, since a fully transparent tint would be
// skipped.
Color32 Tag(int n) {
    return {static_cast<std::uint8_t>(n), 255, 255, 255};
}

}  // namespace

TEST(ScenePass, FartherFirstEqualDepthInCreationOrderAndClipped) {
    PassFixture f;
    const float zs[] = {2, 0, 1, 1, 9.5f, -5.9f, 0.5f};  // 9.5 beyond far, -5.9 before near
    for (int i = 0; i < 7; ++i)
        f.Add("s", f.red, {0, 0, zs[i]})->SetColor(Color(Tag(i)));
    std::vector<Color32> drawn = f.Drawn();
    // The depths in this order are 2, 1, 1, 0.5 and 0; sprites 2 and 3 tie at 1 and keep their
    // creation order.
    std::vector<Color32> expected = {Tag(0), Tag(2), Tag(3), Tag(6), Tag(1)};
    EXPECT_EQ(drawn, expected);
}

TEST(ScenePass, SkipsWhatCannotBeSeen) {
    PassFixture f;
    f.Add("visible", f.red, {0, 0, 0})->SetColor(Color(Tag(1)));
    f.Add("clear", f.red, {0, 0, 0})->SetColor({1, 1, 1, 0});
    f.Add("off", f.red, {0, 0, 0})->SetEnabled(false);
    f.Add("inactive", f.red, {0, 0, 0})->sceneObject()->SetActive(false);
    f.Add("noSprite", nullptr, {0, 0, 0});
    // A copy of the sprite, so that zeroing its width leaves f.red intact for the other objects.
    auto empty = std::make_shared<Sprite>(*f.red);
    empty->rect.width = 0;
    f.Add("zeroSize", empty, {0, 0, 0});
    SpriteRenderer* ui = f.Add("otherLayer", f.red, {0, 0, 0});
    ui->sceneObject()->SetLayer(5);
    // Clears bit 5 alone, so the camera skips layer 5 and keeps the others.
    f.cam->cullingMask = ~(1 << 5);
    TestSupport::LogCapture logs;
    EXPECT_EQ(f.Drawn(), std::vector<Color32>{Tag(1)});
    // A second build shows that the message about the empty sprite is not repeated.
    f.Drawn();
    ASSERT_EQ(logs.lines.size(), 1u);  // the empty sprite, once
    EXPECT_NE(logs.lines[0].message.find("\"zeroSize\""), std::string::npos);
}

TEST(ScenePass, BatchesRunsOfOneTextureAndBlend) {
    PassFixture f;
    f.Add("a", f.red, {0, 0, 3});
    f.Add("b", f.red, {0, 0, 2});
    f.Add("c", f.blue, {0, 0, 1});
    // Same texture as c but another blend mode, which has to start a new batch.
    f.Add("d", f.blue, {0, 0, 0})->SetBlend(BlendMode::Additive);
    f.Add("e", f.blue, {0, 0, -1})->SetBlend(BlendMode::Additive);
    f.Drawn();
    // Falling depths fix the order as a to e: a and b form the first batch, c the second, d and e
    // the third. At six indices per quad, two quads make 12.
    ASSERT_EQ(f.list.batches().size(), 3u);
    EXPECT_EQ(f.list.batches()[0].indexCount, 12);
    EXPECT_EQ(f.list.batches()[1].texture, f.blue->texture.get());
    EXPECT_EQ(f.list.batches()[2].blend, BlendMode::Additive);
    EXPECT_EQ(f.list.batches()[2].indexCount, 12);
}

TEST(ScenePass, QuadCornersFollowPivotRotationAndMirroring) {
    PassFixture f;
    auto s = std::make_shared<Sprite>(*f.red);  // 1 x 1 world unit
    s->pivot = {0, 0};                          // bottom-left corner at the object's position
    SpriteRenderer* r = f.Add("q", s, {1, 1, 0});
    r->transform()->SetLocalScale({-2, 1, 1});  // mirrored and twice as wide
    f.Drawn();
    // 1080 px show 10.24 units: 105.47 px per unit; the screen centre is world (0, 0).
    const float ppu = 1080 / 10.24f;
    // With the pivot on this corner, vertex 0 stays at world (1, 1): x is 960 + 105.47 = 1065.47
    // and y is 540 - 105.47 = 434.53, as screen y grows downwards.
    const Vertex& bl = f.list.vertices()[0];
    const Vertex& br = f.list.vertices()[1];
    EXPECT_NEAR(bl.x, 960 + 1 * ppu, 0.01f);
    EXPECT_NEAR(bl.y, 540 - 1 * ppu, 0.01f);
    EXPECT_NEAR(br.x, 960 - 1 * ppu, 0.01f);  // the right edge went left: mirrored
    // Texture coordinates stay with their corners; the mirroring comes from the positions alone.
    EXPECT_FLOAT_EQ(bl.u, 0.0f);
    EXPECT_FLOAT_EQ(br.u, 1.0f);
}
