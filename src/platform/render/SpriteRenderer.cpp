#include "platform/render/SpriteRenderer.h"

#include <vector>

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

const std::vector<SpriteRenderer*>& SpriteRenderer::Live() { return LiveList(); }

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
