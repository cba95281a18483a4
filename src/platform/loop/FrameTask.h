#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace Engine {

class AsyncOperation;
struct TaskRecord;

// What a suspended frame task is waiting for.
enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, FixedStep, Async, Task };

// Shared between a running task and the handles given out for it.
struct TaskState {
    bool done = false;
};

// A frame task: a coroutine stepped by the engine's scheduler. Write it as a function returning
// FrameTask that co_awaits WaitForSeconds, NextFrame, EndOfFrame, NextFixedStep, WaitUntilDone
// or another task's handle, and start it with Component::StartTask.
class FrameTask {
  public:
    struct promise_type {
        TaskRecord* record = nullptr;
        std::exception_ptr error;

        FrameTask get_return_object() {
            return FrameTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Created suspended; the scheduler runs it to its first wait at once on start.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    FrameTask() = default;
    explicit FrameTask(Handle h) : handle_(h) {}
    FrameTask(FrameTask&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    FrameTask& operator=(FrameTask&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    FrameTask(const FrameTask&) = delete;
    FrameTask& operator=(const FrameTask&) = delete;
    ~FrameTask() {
        if (handle_) handle_.destroy();
    }

    // The scheduler takes the coroutine over.
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_;
};

// A handle on a started task: whether it has ended, and something to co_await.
class TaskHandle {
  public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<TaskState> state) : state_(std::move(state)) {}
    bool IsDone() const { return !state_ || state_->done; }
    const std::shared_ptr<TaskState>& state() const { return state_; }

  private:
    std::shared_ptr<TaskState> state_;
};

namespace detail {
// Records the wait on the task's scheduler entry; defined with the scheduler.
void SetWait(TaskRecord* record, WaitKind kind, double seconds,
             std::shared_ptr<const AsyncOperation> op, std::shared_ptr<TaskState> task);

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::shared_ptr<const AsyncOperation> op;
    std::shared_ptr<TaskState> task;

    bool await_ready() const noexcept { return kind == WaitKind::Task && (!task || task->done); }
    void await_suspend(FrameTask::Handle h) {
        SetWait(h.promise().record, kind, seconds, std::move(op), std::move(task));
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes on the first frame whose engine time has reached now + seconds (never this frame).
inline detail::WaitAwaiter WaitForSeconds(double seconds) {
    return {WaitKind::Seconds, seconds, nullptr, nullptr};
}
// Resumes in the frame-task phase of the next frame.
inline detail::WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0.0, nullptr, nullptr};
}
// Resumes after this frame has been rendered (the next frame's, if already past that point).
inline detail::WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0.0, nullptr, nullptr};
}
// Resumes right after the next fixed step has ticked.
inline detail::WaitAwaiter NextFixedStep() {
    return {WaitKind::FixedStep, 0.0, nullptr, nullptr};
}
// Resumes in the first frame-task phase that finds the operation done (never this frame).
inline detail::WaitAwaiter WaitUntilDone(std::shared_ptr<const AsyncOperation> op) {
    return {WaitKind::Async, 0.0, std::move(op), nullptr};
}
// Resumes once the other task has ended (a task that never started counts as ended).
inline detail::WaitAwaiter WaitForTask(const TaskHandle& other) {
    return {WaitKind::Task, 0.0, nullptr, other.state()};
}

}  // namespace Engine
