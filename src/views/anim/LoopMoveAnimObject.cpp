/*
 * Moves a row of tiles by stepping the first one and laying out the others from it at multiples of
 * gapX. The list order is therefore the order on screen, and wrapping a tile only means moving it
 * to the end of the list. The tiles are the children present at the first enable; later ones are
 * not picked up.
 */
#include "views/anim/LoopMoveAnimObject.h"

#include <algorithm>

#include "platform/loop/Time.h"
#include "utils/KivTransform.h"

namespace Game::Main::View::Anim {

using Game::Kiv::KivTransform;

void LoopMoveAnimObject::OnFirstEnable() {
    Engine::Transform* t = transform();
    tiles_.clear();
    tiles_.reserve(static_cast<std::size_t>(t->childCount()));
    for (int i = 0; i < t->childCount(); ++i)
        tiles_.emplace_back(t->GetChild(i));
    if (!tiles_.empty()) originalX_ = tiles_.front()->position().x;
    isInit_ = true;
}

void LoopMoveAnimObject::InitAnim() {
    BaseAnimObject::InitAnim();
    if (isInit_) PlaceTiles(originalX_);
}

void LoopMoveAnimObject::Tick() {
    if (!isInit_ || !isPlaying_) return;
    // A tile destroyed under the row leaves it; the rest keep their spacing from the new first.
    if (!tiles_.empty() && !tiles_.front())
        std::erase_if(tiles_, [](const Engine::Ref<Engine::Transform>& r) { return !r; });
    if (tiles_.empty()) return;
    float step = Engine::Time::frameTime() * speed;
    bool right = type == Type::MoveRight;
    PlaceTiles(tiles_.front()->position().x + (right ? step : -step));
    float first = tiles_.front()->position().x;
    // With endX -15.33 and gapX 5.11, the next tile already stands near -10.22 when it becomes the
    // first, so the row does not jump. The tile that left gets its new place in the next frame's
    // PlaceTiles.
    if (right ? first >= endX : first <= endX)
        std::rotate(tiles_.begin(), tiles_.begin() + 1, tiles_.end());
}

void LoopMoveAnimObject::PlaceTiles(float x) {
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        KivTransform::SetX(tiles_[i].Get(), x + gapX * static_cast<float>(i));
}

void LoopMoveAnimObject::RemapReferences(const Engine::CloneMap& map) {
    for (auto& tile : tiles_)
        tile = map.Remap(tile);
}

}  // namespace Game::Main::View::Anim
