#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"

// Counts heap allocations in this test binary while counting is switched on. The deletes stay out
// of line so the compiler does not pair an inlined free with operator new and warn.
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The library reaches for the nothrow form too (temporary buffers); a sanitizer runtime would
// otherwise serve it from its own heap and object to our free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

using namespace Engine;

namespace {

// Three fingers sliding and lifting, plus a tap within one frame, a mouse click and the back key
// every few frames: busy, but no faster than one change per frame for each of them.
void PushBusyFrame(int frame) {
    auto x = static_cast<float>(frame % 50);
    for (int id = 0; id < 3; ++id) {
        if (frame % 4 == 0) InputFeed::FingerDown(id, {x, 1});
        InputFeed::FingerMove(id, {x + 1, 2});
        if (frame % 4 == 2) InputFeed::FingerUp(id, {x + 1, 2});
    }
    if (frame % 4 != 0) return;
    InputFeed::FingerDown(9, {x, 3});
    InputFeed::FingerUp(9, {x, 3});
    InputFeed::MouseDown({x, 4});
    InputFeed::MouseUp({x, 4});
    InputFeed::BackKey();
}

}  // namespace

TEST(InputAllocation, SteadyStateFramesDoNotAllocate) {
    Input::ResetForTests();
    for (int f = 0; f < 20; ++f) {  // warm-up: vectors reach their working size
        PushBusyFrame(f);
        Input::BeginFrame();
    }
    allocations = 0;
    counting = true;
    int touchesSeen = 0;
    for (int f = 20; f < 220; ++f) {
        PushBusyFrame(f);
        Input::BeginFrame();
        touchesSeen += Input::touchCount();
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(touchesSeen, 0);
    Input::ResetForTests();
}
