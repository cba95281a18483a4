/*
 * Carries a screen change from request to running view. OpenView stores the request and raises the
 * curtain; when the curtain reports that it has appeared, EmptyServicesAndOpen clears the shared
 * services, destroys the old view and creates the one viewType names at that moment. The new
 * view's open event then fades the curtain. Load errors arrive in OnViewLoadError, which defers
 * recovery so that no view is destroyed inside its own event. CreateLoadingView has to run before
 * the first OpenView, which expects loadingView to exist.
 */
#include "views/SceneController.h"

#include <array>
#include <string>
#include <utility>

#include "core/BaseEvent.h"
#include "core/Client.h"
#include "core/EventObjectHandler.h"
#include "core/GameEvent.h"
#include "core/SceneModel.h"
#include "core/ViewEvent.h"
#include "loading/AssetBundleManager.h"
#include "platform/device/Log.h"
#include "platform/device/Screen.h"
#include "platform/loop/FrameTask.h"
#include "services/AudioManager.h"
#include "services/CameraManager.h"
#include "services/GamePoolManager.h"
#include "services/UIManager.h"
#include "views/ActivityViews.h"
#include "views/LoadingView.h"
#include "views/MainView.h"
#include "views/SplashView.h"
#include "views/music/InstrumentView.h"
#include "views/music/MusicView.h"
#include "views/music/MusicalGroupView.h"
#include "views/music/SoundView.h"
#include "views/play/BalloonView.h"

namespace Game::Main::Controller {

using Core::EventObjectHandler;
using Event::GameEvent;
using Event::ViewEvent;

namespace {
// The position is the ViewType value, cast in both directions: "balloon" sits at index 5 and
// BALLOON is 5. A new view needs its name at the matching place.
constexpr std::array<std::string_view, 9> kViewNames = {
    "main", "music", "instrument", "sound", "band", "balloon", "bubble", "fireworks", "egg"};
}  // namespace

// Exact, case-sensitive match; a name not in the table gives nullopt, so the caller can tell it
// from MAIN, which is 0.
std::optional<SceneController::ViewType> SceneController::ViewTypeNamed(std::string_view name) {
    for (std::size_t i = 0; i < kViewNames.size(); ++i)
        if (kViewNames[i] == name) return static_cast<ViewType>(i);
    return std::nullopt;
}

SceneController::SceneController(Key key) : BaseController(key) {
    model = &Model::SceneModel::Instance();
    // Pixels divided by 100: a width of 1920 is stored as 19.2.
    model->SetScreenSize(static_cast<float>(Engine::Screen::width()) / 100.0f,
                         static_cast<float>(Engine::Screen::height()) / 100.0f);
    cameraManager = &Manager::CameraManager::Instance();
    uiManager = &Manager::UIManager::Instance();
    if (startView) {
        // Straight to a screen: the curtain comes up over nothing and opens it.
        CreateLoadingView();
        OpenView(*startView, nullptr);
        return;
    }
    splashView = std::make_unique<View::SplashView>(this);
    // Only the error is bound here, before Open so that the handler is in place for it. A normal
    // end comes as a direct call to OnSplashViewClose.
    splashView->Bind(ViewEvent::VIEW_LOAD_ERROR,
                     EventObjectHandler(this, &SceneController::OnViewLoadError));
    splashView->Open();
}

SceneController::~SceneController() {
    // Handles held by waiting Defer tasks test false from here on, so a step that falls due later
    // is dropped instead of running on a destroyed controller.
    lifeline_.End();
}

// Reached from the splash's own Finish, or deferred after its load error. The splash is not
// destroyed here but in CloseAllView.
void SceneController::OnSplashViewClose() {
    CreateLoadingView();
    OpenView(ViewType::MAIN, nullptr);
}

void SceneController::CreateLoadingView() {
    // A second call keeps the existing curtain, and so never binds its handlers twice.
    if (loadingView) return;
    loadingView = std::make_unique<View::LoadingView>(this);
    loadingView->Bind(ViewEvent::VIEW_OPEN,
                      EventObjectHandler(this, &SceneController::OnLoadingViewOpen));
    loadingView->Bind(GameEvent::LOADING_VIEW_APPEAR,
                      EventObjectHandler(this, &SceneController::OnLoadingViewAppear));
    loadingView->Bind(ViewEvent::VIEW_LOAD_ERROR,
                      EventObjectHandler(this, &SceneController::OnViewLoadError));
}

bool SceneController::AnyActivityView() const {
    return musicView || instrumentView || soundView || musicalGroupView || balloonView ||
           bubbleView || fireworksView || eggView;
}

void SceneController::OpenView(ViewType type, const std::vector<std::any>* params) {
    // A second back press while the curtain is already coming changes nothing.
    if (type == ViewType::MAIN && AnyActivityView() && loadingView && loadingView->isAppear) return;
    // A null params clears what the previous request left behind.
    viewParams = params ? *params : std::vector<std::any>{};
    viewType = type;
    if (curtainBroken_) {
        // The caller may be a method of the view about to be destroyed, as with the splash's
        // Finish, so the change waits a frame until that call has returned.
        Defer([](SceneController& self) { self.EmptyServicesAndOpen(); });
        return;
    }
    loadingView->IsAppear(true, 1.0f);
    loadingView->Open();
}

void SceneController::OnLoadingViewOpen(Core::BaseEvent&) {
    // Unbinds itself, so it serves the curtain's first opening only. On later changes the old view
    // stays until OnLoadingViewAppear, where EmptyServicesAndOpen closes it.
    loadingView->UnBind(ViewEvent::VIEW_OPEN,
                        EventObjectHandler(this, &SceneController::OnLoadingViewOpen));
    CloseAllView();
}

void SceneController::OnLoadingViewAppear(Core::BaseEvent&) {
    EmptyServicesAndOpen();
}

// The common step behind every change, with or without a curtain. It reads viewType when it runs,
// not when the change was asked for, so a request that came in between is the one opened.
void SceneController::EmptyServicesAndOpen() {
    auto& audio = Manager::AudioManager::Instance();
    audio.Clear();
    audio.SetMusicVolume(1.0f);
    Manager::GamePoolManager::Instance().ClearPerfabPool();
    Manager::AssetBundleManager::Instance().ClearAssets(true);
    // Leaves every screen field null, so the switch below builds a new view instead of reopening
    // an old one. The curtain is not touched.
    CloseAllView();
    switch (viewType) {
        case ViewType::MAIN:
            OCMainView(true);
            break;
        case ViewType::MUSIC:
            OCMusicView(true);
            break;
        case ViewType::INSTRUMENT:
            OCInstrumentView(true);
            break;
        case ViewType::SOUND:
            OCSoundView(true);
            break;
        case ViewType::MUSICAL_GROUP:
            OCMusicalGroupView(true);
            break;
        case ViewType::BALLOON:
            OCBalloonView(true);
            break;
        case ViewType::BUBBLE:
            OCBubbleView(true);
            break;
        case ViewType::FIREWORKS:
            OCFireworksView(true);
            break;
        case ViewType::EGG:
            OCEggView(true);
            break;
    }
}

void SceneController::OnViewOpen(Core::BaseEvent&) {
    // A curtain that never loaded has nothing to fade.
    if (!curtainBroken_) loadingView->CloseView();
}

void SceneController::OnViewLoadError(Core::BaseEvent& evt) {
    // The failed view is the sender of this event and may not be destroyed inside its own
    // dispatch: every recovery runs on the next frame.
    if (splashView && evt.sender == splashView.get()) {
        Defer([](SceneController& self) { self.OnSplashViewClose(); });
        return;
    }
    if (evt.sender == loadingView.get()) {
        // Without a curtain the screens still change, just without the fade.
        Engine::Log::Error(
            "scene: the loading curtain could not be loaded; screens change "
            "without it");
        curtainBroken_ = true;
        loadingView->IsAppear(false, 0.0f);
        CloseLoadingView();
        // The interrupted request is still in viewType: if MUSIC was asked for, the next frame
        // opens it without a curtain.
        Defer([](SceneController& self) { self.EmptyServicesAndOpen(); });
        return;
    }
    // Copied now because viewType may change before the deferred step runs; Recover compares the
    // two to notice that.
    ViewType failed = viewType;
    Defer([failed](SceneController& self) { self.Recover(failed); });
}

template <class F>
void SceneController::Defer(F step, double seconds) {
    // The handle, step and delay are passed as parameters because a coroutine keeps its parameters
    // in its frame. Captures would live in the temporary lambda, which is gone after this
    // statement while the task still waits.
    Client::Instance->StartTask(
        [](View::Handle<SceneController> self, F step, double seconds) -> Engine::FrameTask {
            if (seconds > 0.0)
                co_await Engine::WaitForSeconds(seconds);
            else
                co_await Engine::NextFrame();
            // Tested after the wait, since the controller may have ended meanwhile.
            if (self) step(*self.Get());
        }(View::Handle<SceneController>(this, lifeline_), std::move(step), seconds));
}

void SceneController::Recover(ViewType failed) {
    // A newer request has taken over since the failure.
    if (failed != viewType) return;
    if (failed != ViewType::MAIN) {
        Engine::Log::Warning("scene: the screen \"" +
                             std::string(kViewNames[static_cast<std::size_t>(failed)]) +
                             "\" could not be opened; back to the main menu");
        // Set before opening, so that if the menu fails as well, the next error records MAIN and
        // takes the retry path below. A failed BALLOON thus leads to the menu first, then to timed
        // retries.
        viewType = ViewType::MAIN;
        EmptyServicesAndOpen();
        return;
    }
    // The menu is the way on from every screen: with the curtain kept up, the child sees a
    // friendly face, never a blank screen, and the menu is tried again until it loads.
    Engine::Log::Error("scene: the main menu could not be opened; trying again in " +
                       std::to_string(static_cast<int>(MENU_RETRY_SECONDS)) + " s");
    CloseAllView();
    Defer(
        [](SceneController& self) {
            // Skipped if another screen was requested during the wait or a menu has been created
            // since; CloseAllView above has just emptied mainView.
            if (self.viewType == ViewType::MAIN && !self.mainView) self.EmptyServicesAndOpen();
        },
        MENU_RETRY_SECONDS);
}

// The curtain object is closed but kept, as OpenView uses the same one for the next change.
void SceneController::CloseLoadingView() {
    if (loadingView) loadingView->Close(false);
}

// Takes effect the next time the menu is opened, when OC hands it over before Open.
void SceneController::SetMainViewBtnIndex(int index) {
    curMainViewBtnIndex = index;
}

// Destroys the splash and all screens except the curtain; empty fields are skipped, so repeated
// calls do no harm.
void SceneController::CloseAllView() {
    if (splashView) {
        splashView->Destroy();
        splashView.reset();
    }
    OCMainView(false);
    OCMusicView(false);
    OCBubbleView(false);
    OCBalloonView(false);
    OCFireworksView(false);
    OCEggView(false);
    OCSoundView(false);
    OCInstrumentView(false);
    OCMusicalGroupView(false);
}

// Opens or destroys the view held in one field. Closing calls Destroy before the object is freed.
// Opening binds the handlers only on creation, so a view that already exists is reopened without
// being bound twice.
template <class T>
void SceneController::OC(std::unique_ptr<T>& field, bool val) {
    if (!val) {
        if (field) {
            field->Destroy();
            field.reset();
        }
        return;
    }
    if (!field) {
        field = std::make_unique<T>(this);
        field->Bind(ViewEvent::VIEW_OPEN, EventObjectHandler(this, &SceneController::OnViewOpen));
        field->Bind(ViewEvent::VIEW_LOAD_ERROR,
                    EventObjectHandler(this, &SceneController::OnViewLoadError));
    }
    // Has to be a compile-time test: with a plain if, the call would be compiled for each T,
    // including views that have no such method.
    if constexpr (std::is_same_v<T, View::MainView>) field->SetInitBtnIndex(curMainViewBtnIndex);
    field->Open();
}

// In this and the wrappers below, the field passed decides T and so the class that is created.
void SceneController::OCMainView(bool val) {
    OC(mainView, val);
}
void SceneController::OCMusicView(bool val) {
    OC(musicView, val);
}
void SceneController::OCInstrumentView(bool val) {
    OC(instrumentView, val);
}
void SceneController::OCSoundView(bool val) {
    OC(soundView, val);
}
void SceneController::OCMusicalGroupView(bool val) {
    OC(musicalGroupView, val);
}
void SceneController::OCBalloonView(bool val) {
    OC(balloonView, val);
}
void SceneController::OCBubbleView(bool val) {
    OC(bubbleView, val);
}
void SceneController::OCFireworksView(bool val) {
    OC(fireworksView, val);
}
void SceneController::OCEggView(bool val) {
    OC(eggView, val);
}

}  // namespace Game::Main::Controller
