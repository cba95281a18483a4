#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/ClientConfig.h"
#include "platform/input/Input.h"
#include "platform/input/Touch.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/EventSystem.h"
#include "services/CameraManager.h"
#include "services/LayerConst.h"

namespace Game::Main::View {

// What every finger record of an activity view holds; each view's TouchEventData adds its own.
struct TouchRecord {
    explicit TouchRecord(int index) : index(index) {}
    // The finger id the record serves, equal to its slot.
    int index;
    // The finger's latest position in world units.
    Engine::Vec2 touchPoint;
};

// The single finger that drives one actor (the bubble gun, the hen, the drawing finger, a
// balloon): captured on its down, seen on each move, and let go in the completion step of the
// first frame that brought no down or move from it. A lifted finger, a cancelled one and a frame
// of twelve fingers or more all end the capture that way.
class FingerCapture {
  public:
    static constexpr int kNone = -1;

    int fingerId() const { return fingerId_; }
    bool Held() const { return fingerId_ != kNone; }
    // The captured finger had a down or a move in this frame's pass.
    bool Seen() const { return seen_; }

    // Before the poll: no finger seen yet.
    void BeginPass() { seen_ = false; }
    // A down: taken only while no finger is captured, or by the captured finger itself when
    // orSame (the gun's stream restarts under the same finger). True when this finger holds it.
    bool Capture(int id, bool orSame = false) {
        if (Held() && !(orSame && id == fingerId_)) return false;
        fingerId_ = id;
        seen_ = true;
        return true;
    }
    // A move: true, and the finger seen, only for the captured finger.
    bool See(int id) {
        if (!Held() || id != fingerId_) return false;
        seen_ = true;
        return true;
    }
    // The completion step: lets go of a captured finger not seen in this pass; true when it did,
    // so the view ends the action.
    bool ReleaseUnseen() {
        if (!Held() || seen_) return false;
        Release();
        return true;
    }
    void Release() {
        fingerId_ = kNone;
        seen_ = false;
    }

  private:
    int fingerId_ = kNone;
    bool seen_ = false;
};

// The multi-touch pattern the activity views share: one record per finger id, a poll once per
// frame that sorts the screen's touches into TouchDown, TouchMove and TouchUp calls on the view,
// and the mouse as finger 0 on the editor platform. A view derives from it beside its view base
// (View is the view itself) and provides
//   void TouchDown(const Engine::Touch&), TouchMove(...), TouchUp(...)
// and, if it needs them, overrides of BeforeTouchPoll() and AfterTouchPoll(), which run around
// the poll every frame (the latter also while canTouch is clear). MaxFingerId is the highest
// finger id served.
template <class View, class Record, int MaxFingerId = 11>
class TouchInput {
  public:
    static constexpr int TOUCH_NUM = 12;

    // Slot i serves finger id i; records are never replaced.
    std::array<Record, TOUCH_NUM> touchEvtDatas =
        MakeRecords(std::make_index_sequence<TOUCH_NUM>());
    // No input is read at all while this is clear.
    bool canTouch = false;
    // The touch being dispatched.
    Engine::Touch touch;

    // The per-frame poll, from the view's Tick.
    void UpdateTouch() {
        BeforeTouchPoll();
        if (canTouch) {
            if (BasicScript::ClientConfig::PLATFORM == BasicScript::PlatformType::Editor)
                PollMouse();
            else
                PollTouches(static_cast<View&>(*this));
        }
        AfterTouchPoll();
    }

    // One emulated finger: type 0 pressed this frame, 1 held, 2 released; position in pixels.
    void SimulateTouch(int type, Engine::Vec2 position) {
        View& view = static_cast<View&>(*this);
        Engine::Vec3 p{position.x, position.y, 0.0f};
        emulated_ = true;
        if (type == 0) view.TouchDown(touch = NewTouch(Engine::TouchPhase::Began, p));
        if (type == 1) view.TouchMove(touch = NewTouch(Engine::TouchPhase::Moved, p));
        if (type == 2) view.TouchUp(touch = NewTouch(Engine::TouchPhase::Ended, p));
        emulated_ = false;
    }

    // A touch of finger 0 with the given phase at (pos.x, pos.y).
    static Engine::Touch NewTouch(Engine::TouchPhase phase, Engine::Vec3 pos) {
        return {0, phase, {pos.x, pos.y}};
    }

    // Around the poll: the view's per-frame preparation and completion steps. Virtual, so an
    // override with a misspelled name does not compile.
    virtual void BeforeTouchPoll() {}
    virtual void AfterTouchPoll() {}

  protected:
    TouchInput() = default;
    TouchInput(const TouchInput&) = default;
    TouchInput& operator=(const TouchInput&) = default;
    virtual ~TouchInput() = default;

    // The finger's record as it is; null for a finger id the view does not serve.
    Record* Served(const Engine::Touch& t) {
        if (t.fingerId < 0 || t.fingerId > MaxFingerId) return nullptr;
        return &touchEvtDatas[static_cast<std::size_t>(t.fingerId)];
    }

    // The common head of a down or a move: null for a finger id the view does not serve,
    // otherwise the finger's record with its world point updated.
    Record* RecordOf(const Engine::Touch& t) {
        Record* r = Served(t);
        if (r) r->touchPoint = WorldPoint(t.position);
        return r;
    }

    // Whether the UI took this finger's press (the emulated finger is the mouse pointer).
    bool OverUI(const Engine::Touch& t) const {
        const Engine::EventSystem* events = Engine::EventSystem::current();
        int pointer = emulated_ ? Engine::EventSystem::kMousePointerId : t.fingerId;
        return events && events->IsPointerOverGameObject(pointer);
    }

    // The first collider on the touch layer at a world point, in the physics engine's order.
    Engine::BoxCollider* TouchItemAt(Engine::Vec2 point) {
        return FirstTouchItem(point, [](const Engine::BoxCollider&) { return true; });
    }
    // The first collider on the touch layer at a world point that pred accepts, in the physics
    // engine's order; null when it accepts none.
    template <class Pred>
    Engine::BoxCollider* FirstTouchItem(Engine::Vec2 point, Pred pred) {
        constexpr int kMask = 1 << Game::Const::LayerConst::TOUCH_ITEM;
        Engine::Physics2D::RaycastAll(point, {0.0f, 0.0f}, 15.0f, kMask, hits_);
        for (const Engine::RaycastHit2D& hit : hits_)
            if (hit.collider && pred(*hit.collider)) return hit.collider;
        return nullptr;
    }

    static Engine::Vec2 WorldPoint(Engine::Vec2 screen) {
        Engine::Camera* camera = Game::Manager::CameraManager::Instance().camera.Get();
        if (!camera) return {};
        Engine::Vec3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
        return {w.x, w.y};
    }

  private:
    template <std::size_t... I>
    static std::array<Record, TOUCH_NUM> MakeRecords(std::index_sequence<I...>) {
        return {Record(static_cast<int>(I))...};
    }

    void PollMouse() {
        Engine::Vec2 p = Engine::Input::mousePosition();
        if (Engine::Input::GetMouseButtonDown(0))
            SimulateTouch(0, p);
        else if (Engine::Input::GetMouseButton(0))
            SimulateTouch(1, p);
        else if (Engine::Input::GetMouseButtonUp(0))
            SimulateTouch(2, p);
    }

    void PollTouches(View& view) {
        // Twelve fingers or more is a palm or a cheek on the glass: the whole frame is ignored.
        if (Engine::Input::touchCount() < 1 || Engine::Input::touchCount() >= TOUCH_NUM) return;
        for (int i = 0; i < Engine::Input::touchCount(); ++i) {
            touch = Engine::Input::GetTouch(i);
            switch (touch.phase) {
                case Engine::TouchPhase::Began:
                    view.TouchDown(touch);
                    break;
                case Engine::TouchPhase::Moved:
                case Engine::TouchPhase::Stationary:
                    view.TouchMove(touch);
                    break;
                case Engine::TouchPhase::Ended:
                    view.TouchUp(touch);
                    break;
                case Engine::TouchPhase::Cancelled:
                    break;
            }
        }
    }

    bool emulated_ = false;
    std::vector<Engine::RaycastHit2D> hits_;
};

}  // namespace Game::Main::View
