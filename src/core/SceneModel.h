#pragma once

#include "core/Singleton.h"

namespace Game::Main::Model {

// Screen and visible-scene extents in world units, sized once by the scene controller.
class SceneModel : public Game::Core::Singleton<SceneModel> {
  public:
    static constexpr float HALF_SCENE_HEIGHT = 5.12f;

    float screenWidth = 0.0f;
    float halfScreenWidth = 0.0f;
    float screenHeight = 0.0f;
    float halfScreenHeight = 0.0f;
    float halfSceneWidth = 0.0f;
    float halfSceneHeight = HALF_SCENE_HEIGHT;

    // width and height in world units (pixels / 100). A zero height leaves the scene width 0
    // rather than dividing by zero.
    void SetScreenSize(float width, float height);
};

}  // namespace Game::Main::Model
