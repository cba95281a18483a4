/*
 * Drives coroutine tasks kept as records: Start runs a task to its first wait, the awaiter writes
 * that wait into the record through SetWait, and a later phase call resumes it once Ready agrees.
 * Ending a task destroys its coroutine but leaves the record marked finished, so a loop further up
 * the stack can keep its index until SweepDeadHosts erases it. Waits are measured against Time,
 * whose frame count moves on only after the frame's last phase.
 */
#include "platform/loop/TaskScheduler.h"

#include <algorithm>
#include <string>

#include "platform/loop/AsyncOperation.h"
#include "platform/loop/Time.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TickGuard.h"

namespace Engine {
namespace {
// Engine time sums float-ish frame times; a hair of slack keeps a 1 s wait at 1/60 s from
// slipping a frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

namespace detail {
void SetWait(TaskRecord* r, WaitKind kind, double seconds, std::shared_ptr<const AsyncOperation> op,
             std::shared_ptr<TaskState> task) {
    if (!r) return;
    r->kind = kind;
    // The earliest frame is the next one, so even a wait of zero seconds skips the rest of this
    // frame.
    r->frame = Time::frameCount() + 1;
    r->until = Time::time() + seconds;
    r->op = std::move(op);
    r->other = std::move(task);
    // Asked for during frame 10's ticks, the wait ends in frame 10; asked for inside the
    // end-of-frame phase, it keeps frame 11, so a looping task runs once per frame.
    if (kind == WaitKind::EndOfFrame && !r->scheduler->inEndOfFrame_) r->frame = Time::frameCount();
    if (kind == WaitKind::FixedStep) r->fixedStep = r->scheduler->fixedSteps_ + 1;
}
}  // namespace detail

TaskHandle TaskScheduler::Start(Component* host, FrameTask task) {
    FrameTask::Handle h = task.Release();
    if (!h) return {};
    auto record = std::make_unique<TaskRecord>();
    record->handle = h;
    record->host = host;
    record->scheduler = this;
    record->state = std::make_shared<TaskState>();
    // Must be set before the first resume, because the first co_await passes this pointer to
    // SetWait.
    h.promise().record = record.get();
    TaskRecord* raw = record.get();
    records_.push_back(std::move(record));
    TaskHandle handle(raw->state);
    Resume(*raw);
    return handle;
}

void TaskScheduler::StopAll(const Component* host) {
    for (auto& r : records_) {
        if (r->finished || r->host.Get() != host) continue;
        if (r.get() == running_) {
            r->stopRequested = true;  // it is on the stack now; end it when it suspends
        } else {
            Finish(*r);
        }
    }
}

bool TaskScheduler::Ready(const TaskRecord& r, WaitKind phase) const {
    if (r.finished || r.kind == WaitKind::None) return false;
    long long frame = Time::frameCount();
    switch (r.kind) {
        case WaitKind::FixedStep:
            return phase == WaitKind::FixedStep && fixedSteps_ >= r.fixedStep;
        case WaitKind::EndOfFrame:
            return phase == WaitKind::EndOfFrame && frame >= r.frame;
        default:
            break;
    }
    if (phase != WaitKind::NextFrame || frame < r.frame) return false;
    switch (r.kind) {
        case WaitKind::Seconds:
            return Time::time() + kTimeSlack >= r.until;
        case WaitKind::Async:
            return !r.op || r.op->IsDone();
        case WaitKind::Task:
            return !r.other || r.other->done;
        default:
            return true;
    }
}

void TaskScheduler::ResumePhase(WaitKind phase) {
    // Tasks started while this phase runs have already run up to their first wait.
    for (std::size_t i = 0, n = records_.size(); i < n; ++i) {
        // The reference survives a task starting others here: growing the vector moves the owning
        // pointers, not the records.
        TaskRecord& r = *records_[i];
        if (r.finished) continue;
        if (!r.host) {
            Finish(r);
            continue;
        }
        if (Ready(r, phase)) Resume(r);
    }
}

void TaskScheduler::ResumeFrameWaits() {
    ResumePhase(WaitKind::NextFrame);
}

void TaskScheduler::ResumeFixedWaits() {
    // Counted before resuming: a wait made at count 4 wants 5 and ends now, while one made during
    // this phase wants 6.
    ++fixedSteps_;
    ResumePhase(WaitKind::FixedStep);
}

void TaskScheduler::ResumeEndOfFrameWaits() {
    inEndOfFrame_ = true;
    ResumePhase(WaitKind::EndOfFrame);
    inEndOfFrame_ = false;
}

void TaskScheduler::Resume(TaskRecord& r) {
    r.kind = WaitKind::None;
    r.op.reset();
    r.other.reset();
    // A task may start another while it runs, so resumes nest and the outer one is put back
    // afterwards.
    TaskRecord* outer = running_;
    running_ = &r;
    r.handle.resume();
    running_ = outer;
    if (r.handle.done()) {
        if (auto error = r.handle.promise().error) {
            GuardedCall(r.host.Get(), "a frame task", [&error] { std::rethrow_exception(error); });
        }
        Finish(r);
        return;
    }
    if (r.stopRequested || !r.host) {
        Finish(r);
        return;
    }
    // Awaiting something that is not one of ours would leave the task stranded; treat it as
    // a wait for the next frame.
    if (r.kind == WaitKind::None) {
        r.kind = WaitKind::NextFrame;
        r.frame = Time::frameCount() + 1;
    }
}

void TaskScheduler::Finish(TaskRecord& r) {
    if (r.finished) return;
    // Marked before the coroutine is destroyed, since destructors of its locals may call back in
    // and must find this record already ended.
    r.finished = true;
    if (r.handle) r.handle.destroy();
    r.handle = {};
    // Set for stopped and dropped tasks too, so whoever waits on this one is released however it
    // ended.
    r.state->done = true;
    r.op.reset();
    r.other.reset();
}

void TaskScheduler::SweepDeadHosts() {
    for (auto& r : records_)
        if (!r->finished && !r->host && r.get() != running_) Finish(*r);
    // Erasing now would shift the records under the phase loop that is resuming the running task.
    if (running_) return;
    std::erase_if(records_, [](const auto& r) { return r->finished; });
}

void TaskScheduler::Clear() {
    for (auto& r : records_)
        Finish(*r);
    records_.clear();
}

std::size_t TaskScheduler::count() const {
    return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(),
                                                  [](const auto& r) { return !r->finished; }));
}

}  // namespace Engine
