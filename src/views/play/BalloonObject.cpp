/*
 * Runs one balloon through a cycle: StateA on its stand, StateB while a finger swells it, StateC
 * once full, StateD hidden, then StateA again. BalloonView calls Init once, hands over fingers
 * through SetTouchId and touchPoint, and calls UpdateState after each touch pass. UpdateState
 * grows a held balloon or, once the finger is gone, picks a flight; Tick moves, pulses and resets
 * it. The finger can pull the balloon only while anim_ is None.
 */
#include "views/play/BalloonObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"
#include "services/AudioManager.h"
#include "services/EffectManager.h"
#include "services/LayerConst.h"
#include "services/UIManager.h"
#include "utils/ColorUtil.h"
#include "utils/KivTransform.h"
#include "views/play/BalloonView.h"

namespace Game::Main::View::Component {

using Game::Kiv::KivTransform;

namespace {

Engine::BoxCollider* ColliderOf(Engine::Transform* t) {
    return t ? t->sceneObject()->GetComponent<Engine::BoxCollider>() : nullptr;
}

Engine::SpriteRenderer* SpriteOf(Engine::Transform* t) {
    return t ? t->sceneObject()->GetComponent<Engine::SpriteRenderer>() : nullptr;
}

}  // namespace

// Sprites and colliders are looked up before SetState, which colours and sizes the balloon through
// them. The box sits on the balloon's own object because BalloonView::TouchDown looks for a
// BalloonObject beside the collider it hit.
void BalloonObject::Init(BalloonView* view, Engine::Vec3 point, std::string efcName) {
    view_ = Handle<BalloonView>(view, view->lifeline());
    efcName_ = std::move(efcName);
    originalPoint_ = point;
    sceneObject()->SetLayer(Game::Const::LayerConst::TOUCH_ITEM);
    transform()->SetPosition(point);
    anim_ = AnimType::None;
    stateA_ = transform()->Find("StateA");
    stateB_ = transform()->Find("StateB");
    for (auto [ref, name] : {std::pair{&stateA_, "StateA"}, std::pair{&stateB_, "StateB"}})
        if (!*ref)
            Engine::Log::Error(std::string("balloon: the template has no child \"") + name + "\"");
    stateASprite_ = SpriteOf(stateA_.Get());
    stateBSprite_ = SpriteOf(stateB_.Get());
    stateACollider_ = ColliderOf(stateA_.Get());
    stateBCollider_ = ColliderOf(stateB_.Get());
    boxColl_ = sceneObject()->GetComponent<Engine::BoxCollider>();
    if (!boxColl_) boxColl_ = sceneObject()->AddComponent<Engine::BoxCollider>();
    SetState(State::StateA);
    audioPlayer_ = Game::Manager::AudioManager::Instance().CreateAudioPlayer();
}

void BalloonObject::SetState(State val) {
    state_ = val;
    Engine::BoxCollider* box = boxColl_.Get();
    // StateD leaves early, with the box and both pictures off. Tick counts one second from here,
    // then restores scale, rotation and position.
    if (val == State::StateD) {
        KivTransform::SetObjectActive(stateA_.Get(), false);
        KivTransform::SetObjectActive(stateB_.Get(), false);
        if (box) box->SetEnabled(false);
        disapperTimer_ = 0.0f;
        return;
    }
    if (box) box->SetEnabled(true);
    KivTransform::SetObjectActive(stateA_.Get(), val == State::StateA);
    KivTransform::SetObjectActive(stateB_.Get(), val != State::StateA);
    if (val == State::StateA) {
        SetScale(1.0f);
        // Both sprites get the same colour, so it stays when StateB's picture replaces StateA's.
        Engine::Color c = Game::Utils::ColorUtil::GetBalloonColor();
        if (stateASprite_) stateASprite_->SetColor(c);
        if (stateBSprite_) stateBSprite_->SetColor(c);
        if (box && stateACollider_) box->size = stateACollider_->size;
    } else {
        if (box && stateBCollider_) box->size = stateBCollider_->size * 0.5f;
        if (val == State::StateC) {
            isPlayFullAnim_ = true;
            fullAnimStage_ = 0;
            fullAnimTimer_ = 0.0f;
        }
    }
    if (box && stateA_) {
        Engine::Vec3 p = stateA_->localPosition();
        box->offset = {p.x, p.y};
    }
}

void BalloonObject::SetScale(float val) {
    scale_ = val;
    transform()->SetLocalScale({val, val, 1.0f});
}

// A full balloon pops at a press from any finger, held or drifting. Otherwise only a balloon
// resting in StateA can be taken; a press in StateB or StateD changes nothing.
void BalloonObject::SetTouchId(int val) {
    if (state_ == State::StateC) {
        Engine::Vec3 p = transform()->position();
        Explode({p.x, p.y + 2.0f, p.z - 1.0f});
        return;
    }
    BalloonView* view = view_.Get();
    if (state_ != State::StateA || !view || !finger_.Capture(val)) return;
    SetState(State::StateB);
    // Each take moves the depth 0.00001 nearer, so a later balloon lies in front of an earlier
    // one. Past -2 it starts again at -1, after about 100,000 takes.
    touchZ_ = view->curBallonZ;
    view->curBallonZ -= 0.00001f;
    if (view->curBallonZ < -2.0f) view->curBallonZ = -1.0f;
    Play("sound_balloon_add", true);
}

void BalloonObject::UpdateState() {
    if (state_ == State::StateA) return;
    if (finger_.Held() && finger_.Seen()) {
        if (state_ == State::StateB) {
            // Growing from 1.0 to 1.8 takes 0.8 * 1.8 = 1.44 seconds.
            scale_ += Engine::Time::frameTime() / maxScale;
            if (scale_ >= maxScale) {
                scale_ = maxScale;
                SetState(State::StateC);
                Play("sound_balloon_full", false);
            }
            SetScale(scale_);
        }
        // A held full balloon gets no scale here, since that would overwrite the pulse in Tick.
        return;
    }
    if (anim_ != AnimType::None) return;
    // The finger is gone, lifted or cancelled: the balloon no longer belongs to it, so a later
    // finger with the same id cannot take it mid-flight.
    finger_.Release();
    if (state_ == State::StateB) {
        PlayFlyAnim();
        Play("sound_balloon_fly", true);
    } else if (state_ == State::StateC) {
        PlayFloatAnim();
    }
}

// The starting speed is the current scale, so a bigger balloon flies faster and longer. The
// headings mirror each other: 45 degrees is up and right, -225 equals 135, up and left.
void BalloonObject::PlayFlyAnim() {
    anim_ = AnimType::Fly;
    moveSpeed_ = transform()->localScale().x;
    moveDir_ = Engine::Random::Shared().Range(0, 2);
    moveAngle_ = moveDir_ == 0 ? 45.0f : -225.0f;
}

// touchPoint still holds the finger's last place. A gap of 0.5 at 60 frames a second gives 0.5 *
// 60 / 60 = 0.5 units a second; a zero frame time gives no flick instead of a division by zero.
void BalloonObject::PlayFloatAnim() {
    anim_ = AnimType::Float;
    float dt = Engine::Time::frameTime();
    Engine::Vec3 p = transform()->position();
    // The flick: how far the balloon lagged behind the finger, spread over a second of frames.
    floatSpeedX_ = dt > 0.0f ? (touchPoint.x - p.x) / dt / 60.0f : 0.0f;
    floatSpeedY_ = dt > 0.0f ? (touchPoint.y - p.y) / dt / 60.0f : 0.0f;
}

void BalloonObject::Tick() {
    float dt = Engine::Time::frameTime();
    if (state_ == State::StateD) {
        disapperTimer_ += dt;
        if (disapperTimer_ >= 1.0f) {
            anim_ = AnimType::None;
            // The pulse step below runs in this same tick, so a pulse still marked as playing
            // would overwrite the scale of 1.
            isPlayFullAnim_ = false;
            fullAnimTimer_ = 0.0f;
            KivTransform::SetLocalRotationZ(transform(), 0.0f);
            transform()->SetPosition(originalPoint_);
            SetScale(1.0f);
            // Back on its stand free: a finger that held it when it popped does not drag it off.
            finger_.Release();
            SetState(State::StateA);
        }
    }
    // Each stage is one sine wave around maxScale lasting 1 / 3.4, about 0.29 seconds. The first
    // swings between 1.5 and 2.1, the next two by 0.1 and 0.04.
    if (isPlayFullAnim_) {
        static constexpr float kAmplitude[] = {0.3f, 0.1f, 0.04f};
        fullAnimTimer_ += dt * 3.4f;
        SetScale(maxScale + kAmplitude[fullAnimStage_] *
                                std::sin(2.0f * std::numbers::pi_v<float> * fullAnimTimer_));
        if (fullAnimTimer_ >= 1.0f) {
            fullAnimTimer_ = 0.0f;
            if (++fullAnimStage_ > 2) {
                isPlayFullAnim_ = false;
                fullAnimStage_ = 0;
                SetScale(maxScale);
            }
        }
    }
    if (anim_ == AnimType::Float) TickFloat(dt);
    if (anim_ == AnimType::Fly) TickFly(dt);
    if (anim_ == AnimType::None && finger_.Held()) FollowFinger(dt);
}

void BalloonObject::TickFloat(float dt) {
    Engine::Vec3 p = transform()->position();
    transform()->SetPosition({p.x + floatSpeedX_ * dt, p.y + floatSpeedY_ * dt, touchZ_});
    // The upward speed gains 1 unit a second every second, so a balloon flicked downwards slows
    // and turns upwards unless it passes -8.5 first.
    floatSpeedY_ += dt;
    float y = transform()->position().y;
    // Leaving the range goes straight to StateD without Explode, so there is no effect or pop
    // sound.
    if (y > 5.4f || y < -8.5f) {
        anim_ = AnimType::None;
        moveSpeed_ = 0.0f;
        SetState(State::StateD);
    }
}

// moveSpeed_ is both speed and scale: the balloon shrinks as it slows, losing 1 every 1.2 seconds.
// Let go at 1.5, it pops at 0.3 after 1.2 * 1.2 = 1.44 seconds.
void BalloonObject::TickFly(float dt) {
    float heading = moveAngle_ * 0.017453292f;
    moveSpeedX_ = std::cos(heading) * moveSpeed_ * 30.0f;
    moveSpeedY_ = std::sin(heading) * moveSpeed_ * 20.0f;
    Engine::Vec3 p = transform()->position();
    transform()->SetPosition({p.x + moveSpeedX_ * dt, p.y + moveSpeedY_ * dt, touchZ_});
    KivTransform::SetLocalRotationZ(transform(), moveAngle_ - 90.0f);
    moveAngle_ += (moveDir_ == 0 ? -angleSpeed : angleSpeed) * dt;
    moveSpeed_ -= dt / 1.2f;
    if (moveSpeed_ <= 0.3f) {
        SetScale(0.3f);
        anim_ = AnimType::None;
        moveSpeed_ = 0.0f;
        Engine::Vec3 at = transform()->position();
        Explode({at.x, at.y + 0.2f, at.z - 1.0f});
        Game::Manager::AudioManager::Instance().StopAudio(audioPlayer_);
    } else {
        SetScale(moveSpeed_);
    }
}

// Closes about 13% of the gap each frame at 60 frames a second (8 / 60). The clamp keeps a frame
// longer than an eighth of a second from overshooting the finger.
void BalloonObject::FollowFinger(float dt) {
    Engine::Vec3 p = transform()->position();
    float t = std::clamp(dt * 8.0f, 0.0f, 1.0f);
    transform()->SetPosition(
        {p.x + (touchPoint.x - p.x) * t, p.y + (touchPoint.y - p.y) * t, touchZ_});
}

void BalloonObject::Explode(Engine::Vec3 point) {
    SetState(State::StateD);
    // A popped balloon stops where it is: drifting on hidden, it would cross the top and be
    // sent away a second time, coming back late.
    anim_ = AnimType::None;
    // Pooled effects live under the canvas and are drawn by the UI camera: the pop goes where
    // the scene point is on the screen.
    Engine::Vec3 at = Game::Manager::UIManager::Instance().WorldToUIWorldPoint(point);
    Game::Manager::EffectManager::Instance().ShowEffect(efcName_, at, 1.0f);
    Game::Manager::AudioManager::Instance().PlaySound("sound_balloon_explode", 0);
}

void BalloonObject::Play(const char* clip, bool loop) {
    if (audioPlayer_) Game::Manager::AudioManager::Instance().PlayAudio(clip, loop, audioPlayer_);
}

}  // namespace Game::Main::View::Component
