#pragma once

#include <vector>

#include "platform/math/Vec2.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {

class RectTransform;

// The root of a UI tree, drawn through its camera on top of the scene. Its rectangle covers the
// screen: a canvas unit is a pixel of the reference resolution, scaled to match the screen's
// height, so the canvas is always referenceResolution.y units high and as wide as the aspect
// needs. It stands planeDistance in front of its camera, facing it. Sits on an object with a
// RectTransform.
class Canvas : public ComponentT<Canvas> {
  public:
    Vec2 referenceResolution{1920.0f, 1080.0f};
    float planeDistance = 10.0f;
    Ref<Camera> worldCamera;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // Sizes and places the canvas for the current screen. It runs every frame, drawn or not, so
    // whatever reads the layout (a view wiring itself, a hit test) sees the screen's size; the
    // UI pass and hit tests run it again, for a size changed since.
    void UpdateLayout();

    RectTransform* rectTransform() const;

    // A screen canvas at the scene root: the object (with a hit tester) and, as its child named
    // cameraName, the orthographic camera that draws it; both on the given layer, which the
    // camera alone draws.
    static Canvas* CreateWithCamera(const char* name, const char* cameraName,
                                    float orthographicSize, int layer);
    static const std::vector<Canvas*>& All();
    // The canvas above a UI element, or null.
    static Canvas* Of(const SceneObject* element);

  protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void Tick() override { UpdateLayout(); }
};

}  // namespace Engine
