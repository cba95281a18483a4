#pragma once

#include "core/ViewLogic.h"
#include "platform/ui/PointerEventData.h"
#include "services/AudioManager.h"
#include "services/UIEventSystem.h"
#include "services/UIManager.h"
#include "views/BaseView.h"
#include "views/SceneController.h"
#include "views/TouchInput.h"

namespace Game::Main::View {

// What every built activity shares: its layout under the UI view layer, the loading steps, the
// finger poll, and leaving for the menu by the back button or the back key. View is the activity
// itself; it provides InitGame and InitEffect, and may hide SelectChoice, run in that order once
// its layout has loaded. Base is its view base, Record its finger record type, MaxFingerId the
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

    // The choice a view with choices selects on loading; none by default.
    void SelectChoice() {}

  protected:
    void OnBtnBackClick() {
        this->canTouch = false;
        Manager::AudioManager::Instance().PlaySound("sound_touch", 0);
        clr->OpenView(Controller::SceneController::ViewType::MAIN, nullptr);
    }

    Controller::SceneController* clr;
    Engine::Ref<ViewLogic> logic;
};

}  // namespace Game::Main::View
