#include "platform/render/SpriteRenderer.h"

#include <string>
#include <vector>

#include "platform/device/Log.h"
#include "platform/scene/SceneObject.h"

namespace Engine {
namespace {
std::vector<SpriteRenderer*>& LiveList() {
    static std::vector<SpriteRenderer*> list;
    return list;
}
}  // namespace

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
    return LiveList();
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
    liveIndex_ = LiveList().size();
    LiveList().push_back(this);
}

void SpriteRenderer::OnDisabled() {
    auto& list = LiveList();
    if (liveIndex_ >= list.size() || list[liveIndex_] != this) return;
    list[liveIndex_] = list.back();
    list[liveIndex_]->liveIndex_ = liveIndex_;
    list.pop_back();
}

}  // namespace Engine
