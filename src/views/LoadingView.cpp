/*
 * Fades a cover in and out around a screen change. IsAppear and CloseView only set flags and
 * alphas; MainLoop, a task started once the layout is wired, reads them each frame and moves the
 * fades. It fires LOADING_VIEW_APPEAR when the cover turns opaque and asks the controller to close
 * the curtain when it has faded out.
 */
#include "views/LoadingView.h"

#include "core/BaseEvent.h"
#include "core/Client.h"
#include "core/GameEvent.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/loop/Time.h"
#include "platform/trace/EventTrace.h"
#include "views/SceneController.h"

namespace Game::Main::View {

void LoadingView::TraceState(State state) {
    // Indexed by the State value, so the names must keep the enum's order.
    static constexpr const char* kNames[] = {"appearing", "opaque", "closing", "hidden"};
    traced_ = state;
    Engine::EventTrace::Emit("curtain", [&] {
        return nlohmann::json{{"state", kNames[static_cast<int>(state)]}};
    });
}

LoadingView::LoadingView(Controller::SceneController* clr)
    : BaseView(LayoutPathFor("LoadingView")), clr(clr) {
    viewName = "LoadingView";
}

void LoadingView::OnLoaded() {
    canvasGroup = rootObject->GetComponent<Engine::AlphaGroup>();
    if (!canvasGroup) Engine::Log::Error("view LoadingView: its root has no alpha group");
    // Applies an alpha set by an IsAppear call that came before the layout was there.
    SetCanvasAlpha(canvasAlpha);
    iconTrans = RequireChild("Icon");
    if (iconTrans) iconCanvas = iconTrans->sceneObject()->GetComponent<Engine::AlphaGroup>();
    RandomIcon();
    Client::Instance->StartTask(MainLoop());
}

void LoadingView::RandomIcon() {
    if (!iconTrans) return;
    int n = iconTrans->childCount();
    if (n == 0) return;
    int pick = Engine::Random::Shared().Range(0, n);
    for (int i = 0; i < n; ++i)
        iconTrans->GetChild(i)->sceneObject()->SetActive(i == pick);
}

// The speed is in alpha units per second: 2 makes the cover opaque in half a second. With false
// the speed is ignored.
void LoadingView::IsAppear(bool val, float speed) {
    isAppear = val;
    iconAlpha = 1.0f;
    if (val) {
        canvasAlpha = 0.0f;
        appearSpeed = speed;
        isClosing = false;
        RandomIcon();
        TraceState(State::Appearing);
    } else {
        canvasAlpha = 1.0f;
    }
    SetCanvasAlpha(canvasAlpha);
    SetIconAlpha(iconAlpha);
}

Engine::FrameTask LoadingView::MainLoop() {
    // Checked after every wait, so the loop ends when the view or its root goes. Merely hiding the
    // curtain leaves it running, ready for the next appearance.
    Handle<LoadingView> self(this, lifeline());
    while (self && transform) {
        float dt = Engine::Time::frameTime();
        if (isAppear) {
            canvasAlpha += dt * appearSpeed;
            if (canvasAlpha >= 1.0f) {
                isAppear = false;
                canvasAlpha = 1.0f;
            }
            SetCanvasAlpha(canvasAlpha);
            // True only in the frame that reached full alpha, so the event fires once per
            // appearance.
            if (!isAppear) {
                TraceState(State::Opaque);
                Core::BaseEvent evt(Event::GameEvent::LOADING_VIEW_APPEAR);
                Fire(evt);
            }
        } else if (isClosing) {
            // At 2 units per second the face drops from 1 to 0.4 in about 0.3 s; then the cover
            // starts its own 0.5 s fade, about 0.8 s in all.
            if (iconAlpha > 0.0f) {
                iconAlpha -= FADE_OUT_SPEED * dt;
                SetIconAlpha(iconAlpha);
            }
            if (iconAlpha < COVER_FADE_BELOW) {
                canvasAlpha -= FADE_OUT_SPEED * dt;
                SetCanvasAlpha(canvasAlpha);
                if (canvasAlpha <= 0.0f) clr->CloseLoadingView();
            }
        }
        co_await Engine::EndOfFrame();
    }
}

void LoadingView::CloseView() {
    // Repeated calls trace the closing only once.
    if (!isClosing) TraceState(State::Closing);
    isClosing = true;
}

void LoadingView::Close(bool isDestroy) {
    BaseView::Close(isDestroy);
    // Also a curtain whose layout never loaded: it was asked to appear, and is now not there.
    if (traced_ != State::Hidden) TraceState(State::Hidden);
    SetCanvasAlpha(1.0f);
    SetIconAlpha(1.0f);
}

void LoadingView::SetCanvasAlpha(float alpha) {
    if (canvasGroup) canvasGroup->alpha = alpha;
}

void LoadingView::SetIconAlpha(float alpha) {
    if (iconCanvas) iconCanvas->alpha = alpha;
}

}  // namespace Game::Main::View
