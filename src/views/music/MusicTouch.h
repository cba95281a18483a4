#pragma once

#include "platform/math/Vec2.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "views/TouchInput.h"

namespace Game::Main::View {

// One finger of a music activity: which button it is on this frame and was on before, and the
// timer of its repeated effect.
struct MusicTouchEventData : TouchRecord {
    using TouchRecord::TouchRecord;

    // The button the previous hit test found (null: the scene).
    Engine::Ref<Engine::Transform> lastTouchBtn;
    // The button under the finger this frame; null off the buttons or without an event.
    Engine::Ref<Engine::Transform> touchBtn;
    // The last hit test found another button (or none after one) than the test before.
    bool isTouchDifBtn = false;
    // The finger went down on the UI; the scene ignores it until it is lifted.
    bool isTouchUI = false;
    // Where effects go: the finger on the UI camera's world plane.
    Engine::Vec2 touchUIPoint;
    // Seconds since the finger's last repeated effect.
    float efcTimer = 0.0f;

    void SetTouchBtn(Engine::Transform* btn) {
        isTouchDifBtn = btn != lastTouchBtn.Get();
        if (isTouchDifBtn) efcTimer = 0.0f;
        touchBtn = btn;
        lastTouchBtn = btn;
    }
    // A new press: no button yet and the repeat timer restarted; lastTouchBtn stays.
    void Reset() {
        touchBtn = nullptr;
        efcTimer = 0.0f;
    }
};

// One key or pad: its own sprite is drawn while up, its child "Down" while pressed.
struct MusicButton {
    explicit MusicButton(Engine::Transform* obj)
        : sprite(obj ? obj->sceneObject()->GetComponent<Engine::SpriteRenderer>() : nullptr),
          trans(obj),
          down(obj ? obj->Find("Down") : nullptr) {}

    Engine::Ref<Engine::SpriteRenderer> sprite;
    Engine::Ref<Engine::Transform> trans;
    Engine::Ref<Engine::Transform> down;

    bool EqualObject(const Engine::Transform* obj) const { return trans.Get() == obj; }
    void IsDown(bool val) {
        if (Engine::SpriteRenderer* s = sprite.Get()) s->SetEnabled(!val);
        if (Engine::Transform* d = down.Get()) d->sceneObject()->SetActive(val);
    }
};

}  // namespace Game::Main::View
