#pragma once

#include "platform/math/Vec3.h"
#include "services/UIManager.h"
#include "views/ActivityShell.h"
#include "views/music/MusicEffects.h"
#include "views/music/MusicTouch.h"

namespace Game::Main::View {

// What the music activities (song keyboard, instruments, sound boards, band) share beyond every
// activity's shell: their finger record, how they hit-test a finger against their buttons and
// where they place touch effects.
template <class View, class Base, int MaxFingerId>
class MusicActivity : public ActivityShell<View, Base, MusicTouchEventData, MaxFingerId> {
  public:
    using TouchEventData = MusicTouchEventData;
    using ActivityShell<View, Base, MusicTouchEventData, MaxFingerId>::ActivityShell;

  protected:
    // The common head of a press or a move: the finger's record with its scene and UI points
    // updated, or null for a finger id the view does not serve.
    TouchEventData* TrackTouch(const Engine::Touch& t) {
        TouchEventData* r = this->RecordOf(t);
        if (r)
            r->touchUIPoint = Manager::UIManager::Instance().SceneToUIWorldPoint(
                {t.position.x, t.position.y, 0.0f});
        return r;
    }

    // The button under the finger's scene point, on the touch layer, or none.
    void CheckTouchBtn(TouchEventData& r) {
        r.isTouchDifBtn = false;
        Engine::BoxCollider* hit = this->TouchItemAt(r.touchPoint);
        r.SetTouchBtn(hit ? hit->transform() : nullptr);
    }

    // A note burst over the finger's button, else a firework where the finger is.
    void ShowTouchEfc(const TouchEventData& r) {
        if (Engine::Transform* btn = r.touchBtn.Get())
            MusicEffects::CreateNoteEffect(
                Manager::UIManager::Instance().WorldToUIWorldPoint(btn->position()));
        else
            MusicEffects::CreateFireworksEffect({r.touchUIPoint.x, r.touchUIPoint.y, 0.0f});
    }
};

}  // namespace Game::Main::View
