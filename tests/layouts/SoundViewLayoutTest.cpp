#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "layouts/ShippedLayout.h"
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
#include "views/anim/AnimRow.h"

// The sound boards' shipped layout, read from the build's data folder and placed the way its
// view places the pieces: every piece the view and the six scenes' animation sets take by name,
// round buttons that answer on their whole picture with an icon for each board, scenes that no
// screen sees the edge of with their moving parts on the narrowest screen above the buttons, and
// selectors that keep clear of each other and the back button.

using namespace Engine;

namespace {

constexpr int kBoards = 6;
constexpr int kButtonLayer = 8;
constexpr float kMinTouch = 1.2f;  // world units across anything a child presses
// The top of the floor band across the screen and of the buttons' tray above it, and the half
// width of the narrowest (4:3) screen.
constexpr float kBandTop = -1.8f;
constexpr float kTrayTop = -1.45f;
constexpr float kNarrowHalfWidth = 6.8f;

Vec3 BtnPlace(int i) {
    const bool upper = i <= 5;
    const auto column = static_cast<float>(upper ? i : i - 5);
    return {2.52f * column - 7.58f, upper ? -2.4f : -4.1f,
            -0.01f * static_cast<float>(i) + (upper ? 0.0f : 0.1f)};
}

class SoundLayout : public ShippedLayout {
  protected:
    std::unique_ptr<LayoutAsset> Build() { return BuildView("soundview"); }

    // The view's own placing: the scenes at z 3, the tray at (0, -3.4, 1) and the buttons in
    // two rows on the buttons' layer.
    static void PlaceAsTheViewDoes(SceneObject* view) {
        auto place = PlaceOnScene;
        place(view->FindChild("Prefabs/BtnBG"), {0, -3.4f, 1});
        for (int n = 1; n <= kBoards; ++n)
            place(view->FindChild("Prefabs/BG/" + std::to_string(n)), {0, 0, 3});
        for (int i = 1; i <= 10; ++i) {
            SceneObject* b = view->FindChild("Prefabs/Btn" + std::to_string(i));
            b->SetLayer(kButtonLayer);
            place(b, BtnPlace(i));
        }
        view->FindChild("Prefabs")->SetActive(false);
        view->FindChild("Effects")->SetActive(false);
    }
};

TEST_F(SoundLayout, HoldsEveryPieceTheViewAndTheScenesTakeByName) {
    TestSupport::TestEngine e;
    TestSupport::LogCapture log;
    auto asset = Build();
    ASSERT_NE(asset, nullptr);
    SceneObject* view = asset->templateObject();
    EXPECT_EQ(view->name(), "SoundView");
    for (const char* path : {"Prefabs/BtnBG", "BtnBack"})
        EXPECT_NE(view->FindChild(path), nullptr) << path;

    // Each scene has every part its animation set moves, the clock its three hands.
    for (int n = 1; n <= kBoards; ++n) {
        SCOPED_TRACE("scene " + std::to_string(n));
        SceneObject* anim = view->FindChild("Prefabs/BG/" + std::to_string(n) + "/Anim");
        ASSERT_NE(anim, nullptr);
        const auto* table =
            Game::Main::View::Anim::FindAnimSetTable(Game::Main::View::Anim::AnimSetKind::Sound, n);
        ASSERT_NE(table, nullptr);
        for (const auto& row : table->rows) {
            SceneObject* part = anim->FindChild(std::string(row.path));
            EXPECT_NE(part, nullptr) << row.path;
            if (part && std::holds_alternative<Game::Main::View::Anim::ClockRow>(row.params)) {
                for (const char* hand : {"Hour", "Minute", "Second"})
                    EXPECT_NE(part->FindChild(hand), nullptr) << hand;
            }
        }
    }
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        SceneObject* b = view->FindChild("Prefabs/Btn" + std::to_string(i));
        ExpectPushButton(b);
        if (!b) continue;
        // A picture for every board, each its own; the four spare icons are there, empty.
        std::vector<const Sprite*> icons;
        for (int k = 1; k <= 10; ++k) {
            SceneObject* icon = b->FindChild("Icon" + std::to_string(k));
            ASSERT_NE(icon, nullptr) << k;
            if (k > kBoards) continue;
            auto* r = icon->GetComponent<SpriteRenderer>();
            ASSERT_TRUE(r && r->sprite()) << "icon " << k;
            EXPECT_EQ(std::count(icons.begin(), icons.end(), r->sprite().get()), 0) << "icon " << k;
            icons.push_back(r->sprite().get());
        }
    }
    for (int n = 1; n <= kBoards; ++n) {
        SCOPED_TRACE("selector " + std::to_string(n));
        ExpectSelector(view->FindChild("BtnSound" + std::to_string(n)));
    }
    EXPECT_NE(view->FindChild("Effects/EfcFireworks")->GetComponent<ParticleSystem>(), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SoundLayout, EachButtonAnswersOnItsWholePictureAndHoldsItsIcons) {
    TestSupport::TestEngine e;
    SceneObject* view = InstantiateView("soundview");
    ASSERT_NE(view, nullptr);
    PlaceAsTheViewDoes(view);
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        SceneObject* b = e.scene.Find("Btn" + std::to_string(i));
        ASSERT_NE(b, nullptr);
        Box up = SpriteBox(*b->GetComponent<SpriteRenderer>());
        EXPECT_GE(std::min(up.Width(), up.Height()), kMinTouch);
        EXPECT_LE(up.Height(), 1.7f) << "the rows are 1.7 apart";
        EXPECT_TRUE(up.Covers(SpriteBox(*b->FindChild("Down")->GetComponent<SpriteRenderer>())));
        for (int k = 1; k <= kBoards; ++k) {
            auto* icon = b->FindChild("Icon" + std::to_string(k))->GetComponent<SpriteRenderer>();
            ASSERT_TRUE(icon && icon->sprite()) << "icon " << k;
            EXPECT_TRUE(up.Covers(SpriteBox(*icon))) << "icon " << k;
        }
        // Round: the middle and a point just inside each side of the cap.
        ExpectAnswersOn(b, up, 0.2f, 1 << kButtonLayer);
    }
}

// Every point of the widest screen is drawn by some piece of each scene, and the floor band and
// tray span the screen from its bottom to above the buttons. The moving parts all show on the
// narrowest screen, above the tray.
TEST_F(SoundLayout, ScenesFillTheWidestScreenAndTheirMovingPartsShowOnTheNarrowest) {
    TestSupport::TestEngine e;
    SceneObject* view = InstantiateView("soundview");
    ASSERT_NE(view, nullptr);
    PlaceAsTheViewDoes(view);
    auto boxesOf = [](SceneObject* root) {
        std::vector<SpriteRenderer*> renderers;
        root->GetComponentsInChildren(renderers);
        std::vector<Box> boxes;
        for (SpriteRenderer* r : renderers)
            if (r->sprite()) boxes.push_back(SpriteBox(*r));
        return boxes;
    };
    auto uncovered = [](const std::vector<Box>& boxes, const Box& area) {
        int missing = 0;
        for (float x = area.x0; x <= area.x1 + 1e-3f; x += 0.25f)
            for (float y = area.y0; y <= area.y1 + 1e-3f; y += 0.25f)
                missing += std::none_of(boxes.begin(), boxes.end(),
                                        [&](const Box& b) { return b.Holds(x, y); });
        return missing;
    };
    float buttonsTop = -5.12f;
    for (int i = 1; i <= 10; ++i)
        buttonsTop = std::max(
            buttonsTop,
            SpriteBox(*e.scene.Find("Btn" + std::to_string(i))->GetComponent<SpriteRenderer>()).y1);
    // The floor band runs the whole width up to the tray's top; the tray holds both rows.
    const std::vector<Box> tray = boxesOf(e.scene.Find("BtnBG"));
    EXPECT_EQ(uncovered(tray, {-12.5f, -5.12f, 12.5f, kBandTop}), 0);
    EXPECT_EQ(uncovered(tray, {-6.0f, -5.12f, 6.0f, buttonsTop}), 0);
    for (int n = 1; n <= kBoards; ++n) {
        SCOPED_TRACE("scene " + std::to_string(n));
        SceneObject* scene = e.scene.Find(std::to_string(n));
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(uncovered(boxesOf(scene), {-12.5f, -5.12f, 12.5f, 5.12f}), 0);
        const auto* table =
            Game::Main::View::Anim::FindAnimSetTable(Game::Main::View::Anim::AnimSetKind::Sound, n);
        // Each moving part is drawn on the narrowest screen above the tray (a lamp may hang from
        // above the screen), so the child sees it move.
        const Box stage{-kNarrowHalfWidth, kTrayTop, kNarrowHalfWidth, 5.12f};
        for (const auto& row : table->rows) {
            SceneObject* part = scene->FindChild("Anim/" + std::string(row.path));
            ASSERT_NE(part, nullptr) << row.path;
            const std::vector<Box> drawn = boxesOf(part);
            EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const Box& b) {
                return b.Overlaps(stage);
            })) << row.path;
        }
    }
}

class SoundSelectors : public SoundLayout, public ::testing::WithParamInterface<ScreenSize> {};

// On each screen shape: every selector and button fully on the screen and big enough to press;
// no selector on another or on the back button.
TEST_P(SoundSelectors, KeepClearOfEachOtherAndTheBackButton) {
    const ScreenSize size = GetParam();
    TestSupport::TestCanvas c(size.w, size.h);
    Camera* cam = TestSupport::MakeSceneCamera();
    SceneObject* view = InstantiateOnCanvas(c, "soundview");
    ASSERT_NE(view, nullptr);
    PlaceAsTheViewDoes(view);

    ExpectSelectorsClear(view, "BtnSound", kBoards, size, kMinTouch);
    ExpectButtonsOnScreen(c.e.scene, cam, 10, size);
}

INSTANTIATE_TEST_SUITE_P(Screens, SoundSelectors, kScreenShapes, ScreenName);

}  // namespace
