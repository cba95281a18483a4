#pragma once

#include "loading/AtlasData.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {
class SpriteRenderer;
}

namespace BasicScript::Component {

// A flip-book: shows the sprites of an atlas one after another on the object's sprite renderer.
class FrameAnimation : public Engine::ComponentT<FrameAnimation> {
  public:
    int curFrame = 0;
    Game::Manager::AtlasData assets;  // the frames, in order
    float interval = 0.2f;            // seconds per frame
    bool isLoop = false;
    bool isPlaying = false;

    void Continue() { isPlaying = true; }
    void Stop() { isPlaying = false; }
    // Limited to the frames there are; shown at once.
    void JumpToFrame(int val);
    // From frame 0, forwards.
    void Play(bool loop);
    void IsLoop(bool val) { isLoop = val; }
    // Backwards from the current frame.
    void PlayReversed();
    void GotoFirstFrame() { JumpToFrame(0); }
    void GotoLastFrame() { JumpToFrame(maxFrame()); }

    // The last frame's index; -1 without frames. Follows the atlas, which may be set after
    // creation (a layout fills it in once the component exists).
    int maxFrame() const { return static_cast<int>(assets.sprites.size()) - 1; }
    bool isReversed() const { return isReversed_; }

    void RemapReferences(const Engine::CloneMap& map) override;

  protected:
    void OnCreate() override;
    void Tick() override;

  private:
    void StepOnce();
    void UpdateFrame();

    Engine::Ref<Engine::SpriteRenderer> sprite_;
    bool isReversed_ = false;
    float timer_ = 0.0f;
};

}  // namespace BasicScript::Component
