#pragma once

#include "core/ViewLogic.h"
#include "platform/math/Vec3.h"
#include "platform/ui/PointerEventData.h"
#include "services/AudioManager.h"
#include "services/UIEventSystem.h"
#include "services/UIManager.h"
#include "views/SceneController.h"
#include "views/TouchInput.h"
#include "views/music/MusicEffects.h"
#include "views/music/MusicTouch.h"

namespace Game::Main::View {

// What the music activities (song keyboard, instruments, sound boards, band) share: how they
// wire up their layout, hit-test a finger against their buttons, place touch effects and leave.
// View is the activity itself; it provides InitGame, InitEffect and SelectChoice, run in that
// order when the layout has loaded. Base is its view base; MaxFingerId the highest finger served.
template <class View, class Base, int MaxFingerId>
class MusicActivity : public Base, public TouchInput<View, MusicTouchEventData, MaxFingerId> {
    using Touches = TouchInput<View, MusicTouchEventData, MaxFingerId>;

  public:
    using TouchEventData = MusicTouchEventData;

    MusicActivity(Controller::SceneController* clr, const char* className)
        : Base(BaseView::LayoutPathFor(className), Manager::UIManager::Instance().uiLayer.Get()),
          clr(clr) {
        this->viewName = className;
    }

    void OnLoaded() override {
        auto* viewLogic = this->rootObject->template AddComponent<ViewLogic>();
        viewLogic->SetView(this);
        logic = viewLogic;
        View& view = static_cast<View&>(*this);
        view.InitGame();
        view.InitEffect();
        view.SelectChoice();
        if (Engine::Transform* back = this->RequireChild("BtnBack"))
            Manager::UIEventSystem::Get(back->sceneObject())
                ->AddEventListener(Engine::EventTriggerType::PointerClick,
                                   [this](Engine::PointerEventData&) { OnBtnBackClick(); });
        this->canTouch = true;
    }

    void OnEscapeKeyDown() override { OnBtnBackClick(); }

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

    void OnBtnBackClick() {
        this->canTouch = false;
        Manager::AudioManager::Instance().PlaySound("sound_touch", 0);
        clr->OpenView(Controller::SceneController::ViewType::MAIN, nullptr);
    }

    Controller::SceneController* clr;
    Engine::Ref<ViewLogic> logic;
};

}  // namespace Game::Main::View
