#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "layouts/ShippedLayout.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "support/SceneCamera.h"
#include "support/TestCanvas.h"
#include "support/TestEngine.h"

// The band stage's shipped layout, read from the build's data folder and placed the way its view
// places the pieces: the names the view takes, twenty playing members, spots a child can hit on
// the member standing there, and a stage and clock that every screen shape shows whole.

using namespace Engine;

namespace {

constexpr int kButtonLayer = 8;
constexpr float kMinTouch = 1.2f;  // world units across anything a child presses
constexpr Vec3 kSpots[] = {{-5.16f, -0.96f, 0},
                           {0, -0.96f, 0},
                           {5.2f, -0.96f, 0},
                           {-2.54f, -4.47f, 0},
                           {2.77f, -4.47f, 0}};
constexpr Vec3 kLamps[] = {
    {-5.12f, 5.2f, -1}, {0, 5.2f, -1}, {5.12f, 5.2f, -1}, {-2.52f, 4, -1}, {2.52f, 4, -1}};
// A member stands 0.65 above its spot's point.
constexpr float kRise = 0.65f;

class BandLayout : public ShippedLayout {
  protected:
    std::unique_ptr<LayoutAsset> Build() { return BuildView("musicalgroupview"); }

    // The view's own placing: the stage at z 4, the spots on the buttons' layer with a lamp copy
    // above each, and member `standing[i]` (1 based, 0 for none) on spot i + 1.
    static void PlaceAsTheViewDoes(SceneObject* view, const std::vector<int>& standing) {
        PlaceOnScene(view->FindChild("Prefabs/BG"), {0, 0, 4});
        SceneObject* lamp = view->FindChild("Prefabs/Lamp");
        for (int i = 1; i <= 5; ++i) {
            SceneObject* b = view->FindChild("Prefabs/Btn" + std::to_string(i));
            b->SetLayer(kButtonLayer);
            PlaceOnScene(b, kSpots[i - 1]);
            SceneObject* copy = SceneObject::Instantiate(*lamp);
            copy->transform()->SetPosition(kLamps[i - 1]);
            copy->FindChild("Light")->SetActive(true);
            copy->SetName("Lamp" + std::to_string(i));
        }
        for (std::size_t i = 0; i < standing.size(); ++i) {
            if (standing[i] == 0) continue;
            SceneObject* m = view->FindChild("Prefabs/Item/" + std::to_string(standing[i]));
            PlaceOnScene(m, {kSpots[i].x, kSpots[i].y + kRise, 0});
            m->SetName("Member" + std::to_string(i + 1));
        }
        view->FindChild("Prefabs")->SetActive(false);
    }
    // The world box of everything a piece draws.
    static Box DrawnBox(SceneObject* o) {
        std::vector<SpriteRenderer*> renderers;
        o->GetComponentsInChildren(renderers);
        Box all{1e9f, 1e9f, -1e9f, -1e9f};
        for (SpriteRenderer* r : renderers) {
            if (!r->sprite() || !r->sceneObject()->activeInHierarchy()) continue;
            Box b = SpriteBox(*r);
            all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
                   std::max(all.y1, b.y1)};
        }
        return all;
    }
};

TEST_F(BandLayout, HoldsEveryPieceTheViewTakesByName) {
    TestSupport::TestEngine e;
    TestSupport::LogCapture log;
    auto asset = Build();
    ASSERT_NE(asset, nullptr);
    SceneObject* view = asset->templateObject();
    EXPECT_EQ(view->name(), "MusicalGroupView");
    for (const char* path : {"Prefabs/BG/Clock/Hour", "Prefabs/BG/Clock/Minute",
                             "Prefabs/BG/Clock/Second", "Prefabs/Lamp", "BtnBack"})
        EXPECT_NE(view->FindChild(path), nullptr) << path;
    SceneObject* light = view->FindChild("Prefabs/Lamp/Light");
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(light->activeSelf()) << "a lamp is lit only by its spot";
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE("spot " + std::to_string(i));
        SceneObject* b = view->FindChild("Prefabs/Btn" + std::to_string(i));
        ASSERT_NE(b, nullptr);
        auto* c = b->GetComponent<BoxCollider>();
        ASSERT_NE(c, nullptr);
        EXPECT_GE(std::min(c->size.x, c->size.y), kMinTouch);
    }
    // Each member plays from the start: the view only shows and hides it.
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE("member " + std::to_string(n));
        SceneObject* m = view->FindChild("Prefabs/Item/" + std::to_string(n));
        ASSERT_NE(m, nullptr);
        std::vector<SkeletonAnimation*> players;
        m->GetComponentsInChildren(players);
        ASSERT_EQ(players.size(), 1u);
        EXPECT_EQ(players[0]->currentAnimationName(), "play");
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().message;
}

// Every member, in its setup pose on either row, stands on its spot within the spot's collider,
// no taller than the rows allow, and a tap anywhere on it finds its spot.
TEST_F(BandLayout, EachMemberStandsOnItsSpotAndATapOnItFindsTheSpot) {
    for (int n = 1; n <= 20; ++n)
        for (int spot : {2, 4}) {
            SCOPED_TRACE("member " + std::to_string(n) + " on spot " + std::to_string(spot));
            TestSupport::TestEngine e;
            SceneObject* view = InstantiateView("musicalgroupview");
            ASSERT_NE(view, nullptr);
            std::vector<int> standing(5, 0);
            standing[static_cast<std::size_t>(spot - 1)] = n;
            PlaceAsTheViewDoes(view, standing);
            SceneObject* btn = e.scene.Find("Btn" + std::to_string(spot));
            Box member = DrawnBox(e.scene.Find("Member" + std::to_string(spot)));
            const Vec3 at = kSpots[spot - 1];
            EXPECT_LE(member.Width(), 2.7f);
            EXPECT_LE(member.y1 - at.y, 3.1f) << "no taller than the rows allow";
            EXPECT_NEAR(member.x0 + member.x1, 2 * at.x, 0.8f) << "centred on the spot";
            auto* c = btn->GetComponent<BoxCollider>();
            const Box hit{at.x + c->offset.x - c->size.x / 2, at.y + c->offset.y - c->size.y / 2,
                          at.x + c->offset.x + c->size.x / 2, at.y + c->offset.y + c->size.y / 2};
            // The shadow may spill a little beyond; the figure itself is inside.
            const Box body{member.x0 + 0.15f, member.y0 + 0.15f, member.x1 - 0.15f, member.y1};
            EXPECT_TRUE(hit.Covers(body)) << "figure " << body.x0 - at.x << ".." << body.x1 - at.x
                                          << " x " << body.y0 - at.y << ".." << body.y1 - at.y;
            ExpectAnswersOn(btn, body, 0.1f, 1 << kButtonLayer);
        }
}

class BandScreens : public BandLayout, public ::testing::WithParamInterface<ScreenSize> {};

// On each screen shape: the stage shows no edge, the clock and every spot and lamp are whole on
// the screen, and none of them is under the back button.
TEST_P(BandScreens, ShowTheWholeStageClearOfTheBackButton) {
    const ScreenSize size = GetParam();
    TestSupport::TestCanvas c(size.w, size.h);
    Camera* cam = TestSupport::MakeSceneCamera();
    SceneObject* view = InstantiateOnCanvas(c, "musicalgroupview");
    ASSERT_NE(view, nullptr);
    PlaceAsTheViewDoes(view, {2, 3, 4, 1, 5});

    const Box screen{0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};
    std::vector<SpriteRenderer*> renderers;
    c.e.scene.Find("BG")->GetComponentsInChildren(renderers);
    const Box seen = ScreenBoxOfWorld(cam, {-12.5f, -5.12f, 12.5f, 5.12f});
    EXPECT_TRUE(std::any_of(renderers.begin(), renderers.end(), [&](SpriteRenderer* r) {
        return ScreenBoxOfWorld(cam, SpriteBox(*r)).Covers(seen) ||
               ScreenBoxOfWorld(cam, SpriteBox(*r)).Covers(screen);
    })) << "one backdrop piece behind the whole screen";

    const Box back = ScreenBoxOfRect(view->FindChild("BtnBack"));
    const Box clock = ScreenBoxOfWorld(cam, DrawnBox(c.e.scene.Find("Clock")));
    EXPECT_TRUE(screen.Covers(clock));
    EXPECT_FALSE(clock.Overlaps(back));
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE("spot " + std::to_string(i));
        const Box member =
            ScreenBoxOfWorld(cam, DrawnBox(c.e.scene.Find("Member" + std::to_string(i))));
        EXPECT_TRUE(screen.Covers(member));
        EXPECT_FALSE(member.Overlaps(back));
        EXPECT_FALSE(member.Overlaps(clock));
        const Box lamp =
            ScreenBoxOfWorld(cam, DrawnBox(c.e.scene.Find("Lamp" + std::to_string(i))));
        EXPECT_GT(std::min(lamp.y1, screen.y1) - std::max(lamp.y0, screen.y0), 0)
            << "some of the lamp shows";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BandScreens, kScreenShapes, ScreenName);

}  // namespace
