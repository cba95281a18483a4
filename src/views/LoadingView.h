#pragma once

#include "platform/loop/FrameTask.h"
#include "platform/ui/AlphaGroup.h"
#include "views/BaseView.h"

namespace Game::Main::Controller {
class SceneController;
}

namespace Game::Main::View {

// The loading curtain: a full-screen cover with one of the app's friendly faces. It fades in over
// the old screen, says when it is opaque, and fades out, face first, once the new screen is open.
// Created once and only ever hidden, never destroyed.
class LoadingView : public BaseView {
  public:
    // Alpha units per second of the fade-out, for the face and then the cover.
    static constexpr float FADE_OUT_SPEED = 2.0f;
    // The cover starts to fade once the face is this faint.
    static constexpr float COVER_FADE_BELOW = 0.4f;

    explicit LoadingView(Controller::SceneController* clr);

    // True from the request to appear until the curtain is fully opaque.
    bool isAppear = false;

    void OnLoaded() override;
    // Starts the fade-in from transparent (true), or resets to fully shown (false).
    void IsAppear(bool val, float speed);
    Engine::FrameTask MainLoop();
    void CloseView();
    void Close(bool isDestroy) override;

  private:
    // What the trace last said the curtain is doing.
    enum class State { Appearing, Opaque, Closing, Hidden };
    void TraceState(State state);
    void RandomIcon();
    void SetCanvasAlpha(float alpha);
    void SetIconAlpha(float alpha);

    Controller::SceneController* clr;
    Engine::Ref<Engine::AlphaGroup> canvasGroup;
    Engine::Ref<Engine::Transform> iconTrans;
    Engine::Ref<Engine::AlphaGroup> iconCanvas;
    bool isClosing = false;
    float canvasAlpha = 1.0f;
    float iconAlpha = 1.0f;
    float appearSpeed = 1.0f;
    State traced_ = State::Hidden;
};

}  // namespace Game::Main::View
