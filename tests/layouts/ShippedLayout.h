#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "platform/anim/AnimComponents.h"
#include "platform/anim/SkeletonAsset.h"
#include "platform/assets/Archive.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Layout.h"
#include "platform/assets/LayoutAsset.h"
#include "platform/assets/LayoutContext.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Transform.h"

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

struct ScreenSize {
    int w, h;
};
inline void PrintTo(const ScreenSize& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

class ShippedLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* bin = std::getenv("PLINKY_BIN");
        if (!bin) GTEST_SKIP() << "PLINKY_BIN is set by CTest";
        data_ = std::filesystem::path(bin).parent_path().parent_path() / "data";
        // Skeletal figures are components, as the app registers them at start-up.
        Engine::RegisterAnimComponents(Engine::ComponentRegistry::Shared());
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

    std::filesystem::path data_;
    std::map<std::string, std::shared_ptr<Engine::Archive>> sheets_;
};
