#pragma once

#include <vector>

#include "platform/scene/CloneMap.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "views/anim/BaseAnimObject.h"

namespace Game::Main::View::Anim {

// Scrolls the children of its object (the tiles) endlessly in world x, evenly spaced gapX
// apart from the first one; a tile that passes endX goes to the back of the row. Switched off
// the row stops on the spot; InitAnim puts the row back where it was first enabled.
class LoopMoveAnimObject : public Engine::ComponentT<LoopMoveAnimObject, BaseAnimObject> {
  public:
    enum class Type { MoveLeft = 0, MoveRight = 1 };

    Type type = Type::MoveLeft;
    float speed = 1.0f;   // world units per second
    float startX = 0.0f;  // kept with the set's values; the motion does not use it
    float endX = 0.0f;
    float gapX = 0.0f;

    void InitAnim() override;

    float originalX() const { return originalX_; }
    bool isInit() const { return isInit_; }
    // The tiles in their current order, the first one leading.
    const std::vector<Engine::Ref<Engine::Transform>>& tiles() const { return tiles_; }

    void RemapReferences(const Engine::CloneMap& map) override;

  protected:
    void OnFirstEnable() override;
    void Tick() override;

  private:
    void PlaceTiles(float x);

    float originalX_ = 0.0f;
    bool isInit_ = false;
    std::vector<Engine::Ref<Engine::Transform>> tiles_;
};

}  // namespace Game::Main::View::Anim
