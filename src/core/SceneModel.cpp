/*
 * Derives the half extents and the visible scene width from one screen size.
 */
#include "core/SceneModel.h"

namespace Game::Main::Model {

void SceneModel::SetScreenSize(float width, float height) {
    screenWidth = width;
    halfScreenWidth = width / 2.0f;
    screenHeight = height;
    halfScreenHeight = height / 2.0f;
    // For 9.6 by 6.4 this is 1.5 * 5.12 = 7.68.
    halfSceneWidth = height != 0.0f ? width / height * halfSceneHeight : 0.0f;
}

}  // namespace Game::Main::Model
