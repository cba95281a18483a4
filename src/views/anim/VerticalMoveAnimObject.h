#pragma once

#include "views/anim/BaseAnimObject.h"

namespace Game::Main::View::Anim {

// Moves its object up and down in y between minY and maxY. Switched off it stops on the spot;
// InitAnim puts it back where it was first enabled, going its first way.
class VerticalMoveAnimObject : public Engine::ComponentT<VerticalMoveAnimObject, BaseAnimObject> {
  public:
    enum class Type { World = 0, Local = 1 };

    Type type = Type::World;
    bool isMoveUp = false;
    float speed = 1.0f;  // units per second
    float minY = 0.0f;
    float maxY = 0.0f;

    void IsMoveUp(bool val) { isMoveUp = val; }
    void InitAnim() override;

    float curY() const { return curY_; }
    float originalY() const { return originalY_; }
    bool originalDir() const { return originalDir_; }
    bool isInit() const { return isInit_; }

  protected:
    void OnFirstEnable() override;
    void Tick() override;

  private:
    void PlaceAt(float y);

    float curY_ = 0.0f;
    float originalY_ = 0.0f;
    bool originalDir_ = false;
    bool isInit_ = false;
};

}  // namespace Game::Main::View::Anim
