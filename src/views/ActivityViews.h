#pragma once

#include "services/UIManager.h"
#include "views/BaseView.h"
#include "views/CommonView.h"
#include "views/SceneController.h"

namespace Game::Main::View {

// The activities not built yet, as the scene controller knows them. Each gets its own files when
// its screen is built; until then its layout is not in the data folder, so opening it fails to load
// and the controller falls back to the main menu.
template <class Base>
class ActivityView : public Base {
  public:
    ActivityView(Controller::SceneController* clr, const char* name)
        : Base(BaseView::LayoutPathFor(name), Manager::UIManager::Instance().uiLayer.Get()),
          clr(clr) {
        this->viewName = name;
    }

    // What the back key will do once the screen is built. A stand-in never loads, so it never
    // ticks and this is not reached yet.
    void OnEscapeKeyDown() override {
        clr->OpenView(Controller::SceneController::ViewType::MAIN, nullptr);
    }

  protected:
    Controller::SceneController* clr;
};

#define PLINKY_ACTIVITY_VIEW(Name, Base)                                              \
    class Name : public ActivityView<Base> {                                          \
      public:                                                                         \
        explicit Name(Controller::SceneController* clr) : ActivityView(clr, #Name) {} \
    };

PLINKY_ACTIVITY_VIEW(BubbleView, CommonView)
PLINKY_ACTIVITY_VIEW(FireworksView, BaseView)
PLINKY_ACTIVITY_VIEW(EggView, CommonView)

#undef PLINKY_ACTIVITY_VIEW

}  // namespace Game::Main::View
