#pragma once

#include <memory>
#include <string>

#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "views/Handle.h"
#include "views/TouchInput.h"

namespace Game::Manager {
class AudioPlayer;
}
namespace Game::Main::View {
class BalloonView;
}

namespace Game::Main::View::Component {

// One balloon of the balloon scene: small on its stand, swelling under a finger, full and
// pulsing, whizzing off when let go early, drifting away when let go full, and back on its stand
// a second after it has gone. The view feeds it the finger each frame; it runs the rest on its
// own tick.
class BalloonObject : public Engine::ComponentT<BalloonObject> {
  public:
    static constexpr float maxScale = 1.8f;
    static constexpr float angleSpeed = 720.0f;

    enum class State { StateA = 0, StateB = 1, StateC = 2, StateD = 3 };
    enum class AnimType { None = 0, Fly = 1, Float = 2 };

    // The holding finger's last world position, z 0.
    Engine::Vec3 touchPoint;

    void Init(BalloonView* view, Engine::Vec3 point, std::string efcName);
    void SetTouchId(int val);
    // The finger that holds the balloon, -1 when none.
    int touchFingerId() const { return finger_.fingerId(); }
    // The holding finger was seen during the current frame's touch pass.
    bool isTouched() const { return finger_.Seen(); }
    // Before each frame's touch pass: no finger seen yet.
    void BeginTouchPass() { finger_.BeginPass(); }
    // A move of this finger; true (and the finger seen) when it holds the balloon.
    bool SeeFinger(int fingerId) { return finger_.See(fingerId); }
    // The holding finger lifted.
    void ReleaseFinger() { finger_.Release(); }
    // The finger's part of the frame, after the view's touch pass.
    void UpdateState();
    // Pops now, with the effect at point.
    void Explode(Engine::Vec3 point);

    State state() const { return state_; }
    AnimType anim() const { return anim_; }
    float scale() const { return scale_; }
    float moveSpeed() const { return moveSpeed_; }
    float touchZ() const { return touchZ_; }
    const Engine::BoxCollider* collider() const { return boxColl_.Get(); }

  protected:
    void Tick() override;

  private:
    void SetState(State val);
    void SetScale(float val);
    void PlayFlyAnim();
    void PlayFloatAnim();
    void TickFloat(float dt);
    void TickFly(float dt);
    void FollowFinger(float dt);
    void Play(const char* clip, bool loop);

    State state_ = State::StateA;
    Engine::Vec3 originalPoint_;
    float touchZ_ = 0.0f;
    float scale_ = 1.0f;
    Engine::Ref<Engine::BoxCollider> boxColl_;
    Engine::Ref<Engine::Transform> stateA_, stateB_;
    Engine::Ref<Engine::SpriteRenderer> stateASprite_, stateBSprite_;
    Engine::Ref<Engine::BoxCollider> stateACollider_, stateBCollider_;
    std::string efcName_;
    AnimType anim_ = AnimType::None;
    float moveSpeed_ = 0.0f;
    float moveSpeedX_ = 0.0f, moveSpeedY_ = 0.0f;
    float moveAngle_ = 0.0f;
    int moveDir_ = 0;
    bool isPlayFullAnim_ = false;
    int fullAnimStage_ = 0;
    float fullAnimTimer_ = 0.0f;
    float floatSpeedX_ = 0.0f, floatSpeedY_ = 0.0f;
    float disapperTimer_ = 0.0f;
    Handle<BalloonView> view_;
    FingerCapture finger_;
    std::shared_ptr<Game::Manager::AudioPlayer> audioPlayer_;
};

}  // namespace Game::Main::View::Component
