#pragma once

// How to add an activity
// ----------------------
// An activity derives from ActivityShell<View, Base, Record, MaxFingerId> (or, for a music
// activity, MusicActivity, which adds the button hit test and the note and firework effects):
//   class EggView : public ActivityShell<EggView, CommonView, EggTouchEventData> { ... };
// and writes only what is its own:
// - Record, its finger record: a struct deriving from TouchRecord (index, touchPoint) with the
//   fields its touches need (isTouchUI, efcTimer, ...). touchEvtDatas holds twelve of them.
// - TouchDown, TouchMove and TouchUp (called by the shell's poll; a missing one does not compile).
//   RecordOf(t) is the common head of a down or move (null for a finger it does not serve, else
//   the record with its world point); Served(t) is the same without the point, for TouchUp.
//   OverUI(t) and TouchItemAt(point) are the UI test and the scene's point query.
// - InitGame (builds the scene; must exist), and as needed the virtual hooks InitEffect,
//   SelectChoice, BeforeTouchPoll and AfterTouchPoll: declare them `override`, so a misspelled
//   hook does not compile. Tick (the base tick, then the poll), OnEscapeKeyDown, the back button
//   and canTouch are the shell's.
// - A finger that drives one actor (the bubble gun, the hen, the drawing finger) is a
//   FingerCapture (TouchInput.h): Capture on down, See on move, ReleaseUnseen in AfterTouchPoll.
// - Per-choice sounds (songs, an instrument's notes, a board's sounds, the band's loops) are a
//   ClipSet (ClipSet.h): only the chosen set is decoded and kept, started when it is ready.
// - Layout pieces taken out to the scene root go through DetachToScene, objects made there
//   through OwnSceneObject: the base destroys them with the view; Destroy need not.
// - Components and frame tasks that call back into the view hold a Handle (Handle.h), made with
//   Handle(this, lifeline()); it is null once the view is gone.
// - Pools: InitEffectPool(holder, name) with kEffectPool, the shared numbers (ActorPools.h);
//   actors taken from a pool are held by Ref through SpawnActor<T>, never by pointer.
// - Clips(): the sounds to decode while the layout loads; the view opens once both are ready.

#include <string>

#include "core/ViewLogic.h"
#include "platform/ui/PointerEventData.h"
#include "services/AudioManager.h"
#include "services/UIEventSystem.h"
#include "services/UIManager.h"
#include "views/ActorPools.h"
#include "views/BaseView.h"
#include "views/SceneController.h"
#include "views/TouchInput.h"

namespace Game::Main::View {

// What every built activity shares: its layout under the UI view layer, the loading steps, the
// finger poll every frame, and leaving for the menu by the back button or the back key. View is
// the activity itself, Base its view base, Record its finger record type, MaxFingerId the
// highest finger it serves.
template <class View, class Base, class Record, int MaxFingerId = 11>
class ActivityShell : public Base, public TouchInput<View, Record, MaxFingerId> {
  public:
    ActivityShell(Controller::SceneController* clr, const char* className)
        : Base(BaseView::LayoutPathFor(className), Manager::UIManager::Instance().uiLayer.Get()),
          clr(clr) {
        this->viewName = className;
    }

    void OnLoaded() override {
        auto* viewLogic = this->rootObject->template AddComponent<ViewLogic>();
        viewLogic->SetView(this);
        logic = viewLogic;
        static_cast<View&>(*this).InitGame();
        InitEffect();
        SelectChoice();
        if (Engine::Transform* back = this->RequireChild("BtnBack"))
            Manager::UIEventSystem::Get(back->sceneObject())
                ->AddEventListener(Engine::EventTriggerType::PointerClick,
                                   [this](Engine::PointerEventData&) { OnBtnBackClick(); });
        this->canTouch = true;
    }

    // The base tick (the system back key), then this frame's fingers.
    void Tick() override {
        Base::Tick();
        this->UpdateTouch();
    }

    void OnEscapeKeyDown() override { OnBtnBackClick(); }

    // The effect pools; an activity without effects has nothing to register.
    virtual void InitEffect() {}
    // The choice a view with choices selects on loading; none by default.
    virtual void SelectChoice() {}

  protected:
    void OnBtnBackClick() {
        this->canTouch = false;
        Manager::AudioManager::Instance().PlaySound("sound_touch", 0);
        clr->OpenView(Controller::SceneController::ViewType::MAIN, nullptr);
    }

    // The pool `name` from its template under holder, with this view named in a failure.
    bool InitEffectPool(Engine::Transform* holder, const std::string& name,
                        PoolNumbers numbers = kEffectPool) {
        return InitPool("view " + this->viewName, holder, name, numbers);
    }

    Controller::SceneController* clr;
    Engine::Ref<ViewLogic> logic;
};

}  // namespace Game::Main::View
