#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/render/RenderDevice.h"
#include "platform/scene/Component.h"

namespace Engine {

class DrawList;
struct UiDrawContext;

// A strip of quads through points in world space, its width and colour running from the first
// point to the last. Drawn by the scene pass at its object's depth; joins are simply overlapped.
class LineRenderer : public ComponentT<LineRenderer> {
  public:
    std::vector<Vec3> points;  // world space
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    BlendMode blend = BlendMode::Alpha;

    LineRenderer();
    LineRenderer(const LineRenderer& other);

    // Appends one quad per segment through the given world-to-pixel map.
    void Populate(const UiDrawContext& ctx, DrawList& out) const;

    std::uint64_t serial() const { return serial_; }
    // Every enabled line renderer on an active object, in no particular order.
    static const std::vector<LineRenderer*>& Live();

  protected:
    void OnEnabled() override;
    void OnDisabled() override;

  private:
    std::uint64_t serial_;
    std::size_t liveIndex_ = 0;
};

}  // namespace Engine
