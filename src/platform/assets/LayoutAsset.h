#pragma once

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

// A built layout: the template tree, kept under an inactive holder object so none of its
// components is ever enabled, started or ticked, and scene searches (which see active objects
// only) never find it. The engine still gives each template component its OnCreate when it is
// added. Callers make live copies with SceneObject::Instantiate(*templateObject(), parent); a copy
// is active when its layout said so. The template goes when the asset does.
class LayoutAsset {
  public:
    // Takes the holder with the template as its only child.
    explicit LayoutAsset(SceneObject* holder);
    ~LayoutAsset();
    LayoutAsset(const LayoutAsset&) = delete;
    LayoutAsset& operator=(const LayoutAsset&) = delete;

    // The layout's top object: inactive in the hierarchy because of its holder, its own active
    // flag as the layout says. Null once the scene that held it is gone.
    SceneObject* templateObject() const;

  private:
    Ref<SceneObject> holder_;
};

}  // namespace Engine
