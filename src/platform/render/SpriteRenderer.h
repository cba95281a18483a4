#pragma once

#include <cstdint>
#include <memory>

#include "platform/math/Color.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

namespace Engine {

// Draws its object's sprite with a tint. Negative scale on the transform mirrors it.
class SpriteRenderer : public ComponentT<SpriteRenderer> {
  public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer& other);

    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
    BlendMode blend() const { return blend_; }
    void SetBlend(BlendMode b) { blend_ = b; }

    // A sprite without a texture or with an empty rectangle draws nothing; say so once.
    void WarnUndrawableOnce();

    // Creation order, the tie-break between sprites at the same depth.
    std::uint64_t serial() const { return serial_; }

    // Every enabled sprite renderer on an active object, in no particular order.
    static const std::vector<SpriteRenderer*>& Live();

  protected:
    void OnEnabled() override;
    void OnDisabled() override;

  private:
    std::shared_ptr<const Sprite> sprite_;
    Color color_ = Color::White();
    BlendMode blend_ = BlendMode::Alpha;
    std::uint64_t serial_ = NextSerial();
    std::size_t liveIndex_ = 0;
    bool warned_ = false;

    static std::uint64_t NextSerial();
};

}  // namespace Engine
