#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "components/BehaviourComponents.h"
#include "platform/anim/AnimComponents.h"
#include "platform/anim/SkeletonAsset.h"
#include "platform/assets/Archive.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Layout.h"
#include "platform/assets/LayoutAsset.h"
#include "platform/assets/LayoutContext.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "support/TestCanvas.h"

// A screen's shipped layout, read from the build's data folder with every sprite and skeleton
// from its sheet's archive, and what the layout tests measure it with.

struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Covers(const Box& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
    bool Holds(float x, float y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
};

// The world rectangle a sprite renderer draws (its object unrotated, as every piece measured is).
inline Box SpriteBox(const Engine::SpriteRenderer& r) {
    const Engine::Sprite& s = *r.sprite();
    Engine::Vec2 size = s.WorldSize();
    Engine::Transform* t = r.sceneObject()->transform();
    Engine::Vec3 a = t->TransformPoint({-s.pivot.x * size.x, -s.pivot.y * size.y, 0});
    Engine::Vec3 b = t->TransformPoint({(1 - s.pivot.x) * size.x, (1 - s.pivot.y) * size.y, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Where a UI element lies on the screen, in pixels.
inline Box ScreenBoxOfRect(Engine::SceneObject* o) {
    Engine::Vec2 a, b;
    EXPECT_TRUE(static_cast<Engine::RectTransform*>(o->transform())->ScreenCorners(a, b));
    return Box{a.x, a.y, b.x, b.y};
}
// Where a world box lies on the screen through the camera, in pixels.
inline Box ScreenBoxOfWorld(Engine::Camera* cam, const Box& w) {
    Engine::Vec3 a = cam->WorldToScreenPoint({w.x0, w.y0, 0});
    Engine::Vec3 b = cam->WorldToScreenPoint({w.x1, w.y1, 0});
    return Box{a.x, a.y, b.x, b.y};
}
// A scene button as the music activities draw it: its own sprite and collider, and a child
// "Down" with another sprite, hidden until pressed.
inline void ExpectPushButton(Engine::SceneObject* b) {
    ASSERT_NE(b, nullptr);
    auto* up = b->GetComponent<Engine::SpriteRenderer>();
    ASSERT_NE(up, nullptr);
    EXPECT_NE(b->GetComponent<Engine::BoxCollider>(), nullptr);
    Engine::SceneObject* down = b->FindChild("Down");
    ASSERT_NE(down, nullptr);
    EXPECT_FALSE(down->activeSelf());
    auto* pressed = down->GetComponent<Engine::SpriteRenderer>();
    ASSERT_NE(pressed, nullptr);
    EXPECT_NE(pressed->sprite(), up->sprite());
}
// A choice button of the UI: a picture that takes presses, and a hidden ring "Select" that must
// not take the press from its button.
inline void ExpectSelector(Engine::SceneObject* s) {
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->GetComponent<Engine::UIImage>(), nullptr);
    EXPECT_TRUE(s->GetComponent<Engine::UIImage>()->raycastTarget);
    EXPECT_NE(s->GetComponent<Engine::Button>(), nullptr);
    Engine::SceneObject* ring = s->FindChild("Select");
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->activeSelf());
    ASSERT_NE(ring->GetComponent<Engine::UIImage>(), nullptr);
    EXPECT_FALSE(ring->GetComponent<Engine::UIImage>()->raycastTarget);
}
// A press anywhere on a button's picture finds the button first on the given layers: its middle
// and a point `in` inside each side of box.
inline void ExpectAnswersOn(Engine::SceneObject* button, const Box& box, float in, int layers) {
    std::vector<Engine::BoxCollider*> hits;
    const float mx = (box.x0 + box.x1) / 2, my = (box.y0 + box.y1) / 2;
    for (Engine::Vec2 p :
         {Engine::Vec2(mx, my), Engine::Vec2(box.x0 + in, my), Engine::Vec2(box.x1 - in, my),
          Engine::Vec2(mx, box.y0 + in), Engine::Vec2(mx, box.y1 - in)}) {
        Engine::Physics2D::OverlapPointAll(p, layers, hits);
        ASSERT_FALSE(hits.empty()) << p.x << ", " << p.y;
        EXPECT_EQ(hits.front()->sceneObject(), button) << p.x << ", " << p.y;
    }
}
// A layout piece taken out to the scene root at scale 1 and a world point, as views do.
inline void PlaceOnScene(Engine::SceneObject* o, Engine::Vec3 p) {
    o->transform()->SetParent(nullptr);
    o->transform()->SetLocalScale(Engine::Vec3::One());
    o->transform()->SetPosition(p);
}

struct ScreenSize {
    int w, h;
};
inline void PrintTo(const ScreenSize& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}
// The choice buttons "<prefix>1" to "<prefix><count>" of a view on a screen of this size: each
// fully on the screen, big enough for a child's finger (minTouch world units), and on neither
// the back button nor another selector; keepOut (in pixels) is left clear too. Their boxes.
inline std::vector<Box> ExpectSelectorsClear(Engine::SceneObject* view, const std::string& prefix,
                                             int count, const ScreenSize& size, float minTouch,
                                             const std::vector<Box>& keepOut = {}) {
    const float pixelsPerUnit = static_cast<float>(size.h) / 10.24f;
    const Box screen{0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};
    const Box back = ScreenBoxOfRect(view->FindChild("BtnBack"));
    std::vector<Box> selectors;
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("selector " + std::to_string(n));
        Box s = ScreenBoxOfRect(view->FindChild(prefix + std::to_string(n)));
        EXPECT_GE(std::min(s.Width(), s.Height()), minTouch * pixelsPerUnit);
        EXPECT_TRUE(screen.Covers(s));
        EXPECT_FALSE(s.Overlaps(back));
        for (const Box& k : keepOut)
            EXPECT_FALSE(s.Overlaps(k));
        for (std::size_t k = 0; k < selectors.size(); ++k)
            EXPECT_FALSE(s.Overlaps(selectors[k])) << "and selector " << k + 1;
        selectors.push_back(s);
    }
    return selectors;
}
// Every scene button "Btn1" to "Btn<count>" fully on a screen of this size.
inline void ExpectButtonsOnScreen(Engine::Scene& scene, Engine::Camera* cam, int count,
                                  const ScreenSize& size) {
    const Box screen{0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};
    for (int i = 1; i <= count; ++i) {
        Box b = SpriteBox(
            *scene.Find("Btn" + std::to_string(i))->GetComponent<Engine::SpriteRenderer>());
        EXPECT_TRUE(screen.Covers(ScreenBoxOfWorld(cam, b))) << "button " << i;
    }
}

// The shapes every screen is checked at: 4:3, 16:9 and 2.4:1, and their test names.
inline const auto kScreenShapes =
    ::testing::Values(ScreenSize{1024, 768}, ScreenSize{1920, 1080}, ScreenSize{2592, 1080});
inline std::string ScreenName(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

class ShippedLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* bin = std::getenv("PLINKY_BIN");
        if (!bin) GTEST_SKIP() << "PLINKY_BIN is set by CTest";
        data_ = std::filesystem::path(bin).parent_path().parent_path() / "data";
        // Skeletal figures and the behaviour components are components, as the app registers
        // them at start-up.
        Engine::RegisterAnimComponents(Engine::ComponentRegistry::Shared());
        BasicScript::Component::RegisterBehaviourComponents(Engine::ComponentRegistry::Shared());
    }

    // Builds layout `view` (its asset name, as "instrumentview") in the current scene.
    std::unique_ptr<Engine::LayoutAsset> BuildView(const std::string& view) {
        std::string error;
        const std::string path = "prefabs/ui/" + view;
        auto archive = Engine::Archive::OpenFile((data_ / path).string(), error);
        if (!archive) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        auto json = archive->LoadJson(view, "layout");
        if (!json) {
            ADD_FAILURE() << "no layout asset";
            return nullptr;
        }
        auto sheet = [this](std::string_view ref) -> Engine::Archive* {
            std::string name(ref.substr(0, ref.find(':')));
            auto& a = sheets_[name];
            std::string error;
            if (!a) a = Engine::Archive::OpenFile((data_ / name).string(), error);
            return a.get();
        };
        Engine::LayoutContext ctx(path, [sheet](std::string_view ref) {
            Engine::Archive* a = sheet(ref);
            return a ? a->LoadSprite(ref.substr(ref.find(':') + 1)) : nullptr;
        });
        ctx.resolveSkeleton =
            [sheet](std::string_view ref,
                    std::string& error) -> std::shared_ptr<const Engine::SkeletonData> {
            Engine::Archive* a = sheet(ref);
            return a ? Engine::LoadSkeletonAsset(*a, ref.substr(ref.find(':') + 1), ref, error)
                     : nullptr;
        };
        auto asset = Engine::Layout::Build(*json, ctx);
        EXPECT_EQ(ctx.problemCount(), 0);
        return asset;
    }

    // Layout `view` built and instantiated under parent (the scene root by default); null (with
    // the failure) when it cannot be built. The asset lives as long as the test.
    Engine::SceneObject* InstantiateView(const std::string& view,
                                         Engine::Transform* parent = nullptr) {
        auto asset = BuildView(view);
        if (!asset) return nullptr;
        Engine::SceneObject* o = Engine::SceneObject::Instantiate(*asset->templateObject(), parent);
        assets_.push_back(std::move(asset));
        return o;
    }
    // The same on a canvas of the screen's size, laid out.
    Engine::SceneObject* InstantiateOnCanvas(TestSupport::TestCanvas& c, const std::string& view) {
        Engine::SceneObject* o = InstantiateView(view, c.root());
        if (o) c.canvas->UpdateLayout();
        return o;
    }

    std::filesystem::path data_;
    std::map<std::string, std::shared_ptr<Engine::Archive>> sheets_;
    std::vector<std::unique_ptr<Engine::LayoutAsset>> assets_;
};
