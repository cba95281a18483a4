/*
 * Keeps the enabled sprite renderers in one shared list, which Live exposes to whoever draws them.
 * OnEnabled adds the renderer and OnDisabled takes it out, both through liveIndex_, the position
 * each renderer stores for itself. Serials come from a single counter that starts at 1.
 */
#include "platform/render/SpriteRenderer.h"

#include <string>
#include <vector>

#include "platform/device/Log.h"
#include "platform/scene/LiveList.h"
#include "platform/scene/SceneObject.h"

namespace Engine {
namespace {
LiveList<SpriteRenderer>& LiveSpriteRenderers() {
    static LiveList<SpriteRenderer> list;
    return list;
}
}  // namespace

// The serial, list position and warning flag are left to their member initialisers: a copy gets a
// fresh serial, is not listed until enabled, and may log its own warning.
SpriteRenderer::SpriteRenderer(const SpriteRenderer& other)
    : ComponentT<SpriteRenderer>(other),
      sprite_(other.sprite_),
      color_(other.color_),
      blend_(other.blend_) {}

std::uint64_t SpriteRenderer::NextSerial() {
    static std::uint64_t next = 0;
    return ++next;
}

const std::vector<SpriteRenderer*>& SpriteRenderer::Live() {
    return LiveSpriteRenderers().items();
}

void SpriteRenderer::WarnUndrawableOnce() {
    if (warned_) return;
    warned_ = true;
    std::string what =
        sprite_ && !sprite_->name.empty() ? "sprite \"" + sprite_->name + "\"" : "a sprite";
    std::string where = sceneObject() ? " on \"" + sceneObject()->name() + "\"" : "";
    Log::Warning(what + where + " has no texture or an empty rectangle; it is not drawn");
}

// Swap-remove keeps enable/disable O(1); the draw list sorts anyway.
void SpriteRenderer::OnEnabled() {
    LiveSpriteRenderers().Add(this,
                              [](SpriteRenderer* r) -> std::size_t& { return r->liveIndex_; });
}

void SpriteRenderer::OnDisabled() {
    LiveSpriteRenderers().Remove(this,
                                 [](SpriteRenderer* r) -> std::size_t& { return r->liveIndex_; });
}

}  // namespace Engine
