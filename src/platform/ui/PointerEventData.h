#pragma once

#include "platform/math/Vec2.h"
#include "platform/scene/Ref.h"

namespace Engine {

class SceneObject;
class Graphic;

// What a UI hit test found under a point: front first.
struct UIHit {
    SceneObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int depth = 0;  // position in drawing order; larger is in front
};

// One pointer (a finger id, or the mouse as id -1) as the event system tracks it.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 delta;          // movement since the last frame
    Vec2 pressPosition;  // where it went down
    UIHit pointerCurrentRaycast;
    UIHit pointerPressRaycast;
    Ref<SceneObject> pointerEnter;  // the element it is over
    Ref<SceneObject> pointerPress;  // the element that took its pointer down
    Ref<SceneObject> rawPointerPress;
    Ref<SceneObject> pointerDrag;  // the element being dragged
    bool eligibleForClick = false;
    bool dragging = false;
    bool used = false;
    float clickTime = 0.0f;
    int clickCount = 0;
};

}  // namespace Engine
