#pragma once

#include <array>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {
class Transform;
}

namespace BasicScript::Component {

// Keeps a two-point line between two transforms, in world space. The engine has no line
// renderer yet, so the line's data (ends and widths) lives here for a drawer to take.
class Line : public Engine::ComponentT<Line> {
  public:
    static constexpr float kWidth = 0.04f;

    Engine::Ref<Engine::Transform> point1;
    Engine::Ref<Engine::Transform> point2;

    const std::array<Engine::Vec3, 2>& positions() const { return positions_; }
    int positionCount() const { return positionCount_; }
    float startWidth() const { return startWidth_; }
    float endWidth() const { return endWidth_; }

    void RemapReferences(const Engine::CloneMap& map) override;

  protected:
    void OnFirstEnable() override;
    void Tick() override;

  private:
    std::array<Engine::Vec3, 2> positions_{};
    int positionCount_ = 0;
    float startWidth_ = 0.0f;
    float endWidth_ = 0.0f;
};

}  // namespace BasicScript::Component
