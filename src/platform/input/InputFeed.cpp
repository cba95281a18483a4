/*
 * Collects raw events from the backends in one mutex-guarded queue until the frame loop takes
 * them. The named methods only build an InputEvent and go through Push, and TakeEvents hands over
 * the whole queue in arrival order.
 */
#include "platform/input/InputFeed.h"

#include <mutex>

namespace Engine {
namespace {

constexpr size_t kReserve = 64;

struct FeedState {
    std::mutex mutex;
    std::vector<InputEvent> queue;
    FeedState() { queue.reserve(kReserve); }
};

FeedState& State() {
    static FeedState state;
    return state;
}

}  // namespace

void InputFeed::FingerDown(int fingerId, Vec2 position) {
    Push({InputEventType::FingerDown, fingerId, position});
}

void InputFeed::FingerMove(int fingerId, Vec2 position) {
    Push({InputEventType::FingerMove, fingerId, position});
}

void InputFeed::FingerUp(int fingerId, Vec2 position) {
    Push({InputEventType::FingerUp, fingerId, position});
}

void InputFeed::FingerCancel(int fingerId, Vec2 position) {
    Push({InputEventType::FingerCancel, fingerId, position});
}

void InputFeed::MouseMove(Vec2 position) {
    Push({InputEventType::MouseMove, -1, position});
}

void InputFeed::MouseDown(Vec2 position) {
    Push({InputEventType::MouseDown, -1, position});
}

void InputFeed::MouseUp(Vec2 position) {
    Push({InputEventType::MouseUp, -1, position});
}

void InputFeed::BackKey() {
    Push({InputEventType::BackKey, -1, {}});
}

void InputFeed::Push(const InputEvent& event) {
    FeedState& s = State();
    std::lock_guard lock(s.mutex);
    s.queue.push_back(event);
}

void InputFeed::TakeEvents(std::vector<InputEvent>& out) {
    out.clear();
    FeedState& s = State();
    std::lock_guard lock(s.mutex);
    // Swapping keeps the lock short, as no event is copied while a pushing thread waits.
    s.queue.swap(out);
    // The queue now owns the caller's old buffer, which may be small; topping it up here spares
    // Push from growing it for the first 64 events.
    if (s.queue.capacity() < kReserve) s.queue.reserve(kReserve);
}

void InputFeed::Clear() {
    FeedState& s = State();
    std::lock_guard lock(s.mutex);
    s.queue.clear();
}

}  // namespace Engine
