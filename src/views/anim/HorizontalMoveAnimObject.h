#pragma once

#include "views/anim/BaseAnimObject.h"

namespace Game::Main::View::Anim {

// Moves its object to and fro in x between minX and maxX, mirrored to face its way (negative x
// scale moving left). Switched off it stops on the spot; InitAnim puts it back where it was first
// enabled, facing its first direction.
class HorizontalMoveAnimObject
    : public Engine::ComponentT<HorizontalMoveAnimObject, BaseAnimObject> {
  public:
    enum class Type { World = 0, Local = 1 };

    Type type = Type::World;
    bool isMoveLeft = false;
    float speed = 1.0f;  // units per second
    float minX = 0.0f;
    float maxX = 0.0f;

    void IsMoveLeft(bool val);
    void InitAnim() override;

    float curX() const { return curX_; }
    float originalX() const { return originalX_; }
    bool originalDir() const { return originalDir_; }
    bool isInit() const { return isInit_; }

  protected:
    void OnFirstEnable() override;
    void Tick() override;

  private:
    void PlaceAt(float x);

    float curX_ = 0.0f;
    float originalX_ = 0.0f;
    bool originalDir_ = false;
    bool isInit_ = false;
};

}  // namespace Game::Main::View::Anim
