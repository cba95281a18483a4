#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "layouts/ShippedLayout.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/assets/LayoutAsset.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "support/SceneCamera.h"
#include "support/TestCanvas.h"
#include "support/TestEngine.h"

// The instrument screen's shipped layout, read from the build's data folder and placed the way
// its view places the pieces: the names the view takes, note buttons that answer on their whole
// picture, scenery that no screen sees the edge of, and selectors that keep clear of each other,
// the back button and the player on the narrowest and the widest screen.

using namespace Engine;

namespace {

constexpr int kButtonLayer = 8;
// Where the player stands: its feet at y -3 and the figure within this box.
constexpr float kPlayerLeft = -3.3f, kPlayerRight = 3.3f, kPlayerBottom = -3.0f, kPlayerTop = 3.5f;
constexpr float kMinTouch = 1.2f;  // world units across anything a child presses

class InstrumentLayout : public ShippedLayout {
  protected:
    std::unique_ptr<LayoutAsset> Build() { return BuildView("instrumentview"); }

    // The view's own placing: the scenery and the figures at z 3, the buttons' bar at
    // (0, -3.86, 1) and button i at (1.27 i - 7, -3.96, -0.01 i) on the buttons' layer.
    static void PlaceAsTheViewDoes(SceneObject* view) {
        auto place = PlaceOnScene;
        place(view->FindChild("Prefabs/BtnBG"), {0, -3.86f, 1});
        place(view->FindChild("Prefabs/BG"), {0, 0, 3});
        for (int i = 1; i <= 10; ++i) {
            SceneObject* b = view->FindChild("Prefabs/Btn" + std::to_string(i));
            b->SetLayer(kButtonLayer);
            place(b, {1.27f * static_cast<float>(i) - 7, -3.96f, -0.01f * static_cast<float>(i)});
        }
        view->FindChild("Prefabs")->SetActive(false);
        view->FindChild("Effects")->SetActive(false);
    }
};

TEST_F(InstrumentLayout, HoldsEveryPieceTheViewTakesByName) {
    TestSupport::TestEngine e;
    TestSupport::LogCapture log;
    auto asset = Build();
    ASSERT_NE(asset, nullptr);
    SceneObject* view = asset->templateObject();
    EXPECT_EQ(view->name(), "InstrumentView");
    for (const char* path : {"Prefabs/BG", "Prefabs/BtnBG", "BtnBack"})
        EXPECT_NE(view->FindChild(path), nullptr) << path;

    // Each holder's "Anim" carries its player, idling from the start.
    for (int k = 1; k <= 9; ++k) {
        SceneObject* anim = view->FindChild("Prefabs/Anim/" + std::to_string(k) + "/Anim");
        ASSERT_NE(anim, nullptr) << k;
        auto* player = anim->GetComponent<SkeletonAnimation>();
        ASSERT_NE(player, nullptr) << k;
        EXPECT_NE(player->FindBone("player" + std::to_string(k)), nullptr) << k;
        EXPECT_EQ(player->currentAnimationName(), "standby1") << k;
        EXPECT_EQ(anim->transform()->localPosition(), Vec3(0, -3.0f, -1)) << k;
    }
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE("note button " + std::to_string(i));
        SceneObject* b = view->FindChild("Prefabs/Btn" + std::to_string(i));
        ExpectPushButton(b);
    }
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE("selector " + std::to_string(n));
        ExpectSelector(view->FindChild("BtnInstrument" + std::to_string(n)));
    }
    for (const char* fx : {"EfcFireworks", "EfcNote1", "EfcNote2", "EfcNote3"})
        EXPECT_NE(view->FindChild(std::string("Effects/") + fx)->GetComponent<ParticleSystem>(),
                  nullptr)
            << fx;
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(InstrumentLayout, EachNoteButtonAnswersOnItsWholePicture) {
    TestSupport::TestEngine e;
    SceneObject* view = InstantiateView("instrumentview");
    ASSERT_NE(view, nullptr);
    PlaceAsTheViewDoes(view);
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE("note button " + std::to_string(i));
        SceneObject* b = e.scene.Find("Btn" + std::to_string(i));
        ASSERT_NE(b, nullptr);
        Box up = SpriteBox(*b->GetComponent<SpriteRenderer>());
        EXPECT_LE(up.Width(), kMinTouch + 1e-4f) << "the row leaves 1.27 a button";
        EXPECT_GE(up.Height(), kMinTouch - 1e-4f);
        auto* pressed = b->FindChild("Down")->GetComponent<SpriteRenderer>();
        EXPECT_TRUE(SpriteBox(*pressed).Covers(up) && up.Covers(SpriteBox(*pressed)))
            << "the pressed look takes the same place";
        ExpectAnswersOn(b, up, 0.1f, 1 << kButtonLayer);
    }
}

// A backdrop piece and a bar piece each span the widest screen, so neither shows an edge; the
// bar reaches from below the screen to above the buttons it frames, but not up into the player.
TEST_F(InstrumentLayout, SceneryAndBarSpanTheWidestScreenAndLeaveThePlayerClear) {
    TestSupport::TestEngine e;
    SceneObject* view = InstantiateView("instrumentview");
    ASSERT_NE(view, nullptr);
    PlaceAsTheViewDoes(view);
    auto anyCovers = [](SceneObject* root, const Box& want) {
        std::vector<SpriteRenderer*> renderers;
        root->GetComponentsInChildren(renderers);
        return std::any_of(renderers.begin(), renderers.end(),
                           [&](SpriteRenderer* r) { return SpriteBox(*r).Covers(want); });
    };
    EXPECT_TRUE(anyCovers(e.scene.Find("BG"), {-12.5f, -5.12f, 12.5f, 5.12f}));
    float buttonsTop = -5.12f;
    for (int i = 1; i <= 10; ++i)
        buttonsTop = std::max(
            buttonsTop,
            SpriteBox(*e.scene.Find("Btn" + std::to_string(i))->GetComponent<SpriteRenderer>()).y1);
    EXPECT_TRUE(anyCovers(e.scene.Find("BtnBG"), {-12.5f, -5.12f, 12.5f, buttonsTop}));
    // The bar draws in front of the player: none of it may reach into the player's box.
    const Box player{kPlayerLeft, kPlayerBottom, kPlayerRight, kPlayerTop};
    std::vector<SpriteRenderer*> renderers;
    e.scene.Find("BtnBG")->GetComponentsInChildren(renderers);
    for (SpriteRenderer* r : renderers)
        EXPECT_FALSE(SpriteBox(*r).Overlaps(player)) << r->sceneObject()->name();
}

class InstrumentSelectors : public InstrumentLayout,
                            public ::testing::WithParamInterface<ScreenSize> {};

// On each screen shape: every selector and note button fully on the screen and big enough to
// press; no selector on another, on the back button or on the player.
TEST_P(InstrumentSelectors, KeepClearOfEachOtherTheBackButtonAndThePlayer) {
    const ScreenSize size = GetParam();
    TestSupport::TestCanvas c(size.w, size.h);
    Camera* cam = TestSupport::MakeSceneCamera();
    SceneObject* view = InstantiateOnCanvas(c, "instrumentview");
    ASSERT_NE(view, nullptr);
    PlaceAsTheViewDoes(view);

    const Box player =
        ScreenBoxOfWorld(cam, {kPlayerLeft, kPlayerBottom, kPlayerRight, kPlayerTop});
    ExpectSelectorsClear(view, "BtnInstrument", 9, size, kMinTouch, {player});
    ExpectButtonsOnScreen(c.e.scene, cam, 10, size);
}

INSTANTIATE_TEST_SUITE_P(Screens, InstrumentSelectors, kScreenShapes, ScreenName);

}  // namespace
