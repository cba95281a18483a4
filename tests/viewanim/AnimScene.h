#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/LocalTime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/TestEngine.h"
#include "views/anim/AnimSets.h"

namespace ViewAnimTest {

using namespace Game::Main::View::Anim;
using Engine::SceneObject;
using Engine::Transform;
using Engine::Vec3;

// A power of two, so 128 frames make one 2-second cycle exactly.
constexpr double kDt = 1.0 / 64.0;
constexpr int kCycleFrames = 128;
constexpr float kPi = 3.1415927f;

struct Placed {
    std::string path;
    Vec3 local;
};

// A background object "Background" with a child "Anim" and the objects of paths below it (and
// those on the way). Each object gets a local position of its own, so rest poses differ; placed
// overrides it.
inline SceneObject* MakeBackground(const std::vector<std::string>& paths,
                                   const std::vector<Placed>& placed = {},
                                   const char* name = "Background") {
    SceneObject* background = SceneObject::Create(name);
    SceneObject* anim = SceneObject::Create("Anim", background->transform());
    anim->transform()->SetLocalPosition({0.5f, -0.25f, 0.0f});
    int made = 0;
    auto make = [&](std::string_view path) {
        SceneObject* at = anim;
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t slash = path.find('/', start);
            if (slash == std::string_view::npos) slash = path.size();
            std::string part(path.substr(start, slash - start));
            SceneObject* next = at->FindChild(part);
            if (!next) {
                next = SceneObject::Create(part, at->transform());
                ++made;
                next->transform()->SetLocalPosition(
                    {0.25f * static_cast<float>(made), 0.125f * static_cast<float>(made), 0.0f});
            }
            at = next;
            start = slash + 1;
        }
        return at;
    };
    for (const auto& p : paths)
        make(p);
    for (const auto& p : placed)
        make(p.path)->transform()->SetLocalPosition(p.local);
    return background;
}

inline void Frames(TestSupport::TestEngine& e, int frames) {
    for (int i = 0; i < frames; ++i)
        e.loop.Step(kDt);
}

// Fixes the device clock at h:m:s on a real date for the lifetime of the object.
class FixedClock {
  public:
    explicit FixedClock(int h = 15, int m = 30, int s = 0) { Set(h, m, s); }
    ~FixedClock() { Engine::LocalTime::SetFixed(std::nullopt); }
    void Set(int h, int m, int s) {
        Engine::LocalDateTime t{2024, 5, 15, h, m, s, 0, Engine::LocalTime::DayOfWeek(2024, 5, 15)};
        Engine::LocalTime::SetFixed(t);
    }
};

}  // namespace ViewAnimTest
