#include "platform/assets/LayoutAsset.h"

#include "platform/scene/Scene.h"

namespace Engine {

LayoutAsset::LayoutAsset(SceneObject* holder) : holder_(holder) {}

LayoutAsset::~LayoutAsset() {
    // The scene may have been torn down first; then the holder is already gone.
    if (SceneObject* holder = holder_.Get()) DestroyImmediate(holder);
}

SceneObject* LayoutAsset::templateObject() const {
    SceneObject* holder = holder_.Get();
    return holder ? holder->GetChild(0) : nullptr;
}

}  // namespace Engine
