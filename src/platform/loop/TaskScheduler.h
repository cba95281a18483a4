#pragma once

#include <memory>
#include <vector>

#include "platform/loop/FrameTask.h"
#include "platform/scene/Ref.h"

namespace Engine {

class Component;

// One started frame task and what it waits for.
class TaskScheduler;

struct TaskRecord {
    TaskScheduler* scheduler = nullptr;
    FrameTask::Handle handle;
    Ref<Component> host;
    std::shared_ptr<TaskState> state;
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    long long frame = 0;      // the earliest frame it may resume in
    long long fixedStep = 0;  // the fixed step count to reach
    std::shared_ptr<const AsyncOperation> op;
    std::shared_ptr<TaskState> other;
    bool finished = false;
    bool stopRequested = false;
};

// Steps every frame task of a scene. Tasks resume in the phases of the frame loop; a task whose
// host has been destroyed is dropped without resuming.
class TaskScheduler {
  public:
    TaskScheduler() = default;
    ~TaskScheduler() { Clear(); }
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    TaskHandle Start(Component* host, FrameTask task);
    void StopAll(const Component* host);

    void ResumeFrameWaits();
    void ResumeFixedWaits();
    void ResumeEndOfFrameWaits();
    void SweepDeadHosts();
    void Clear();
    std::size_t count() const;

  private:
    friend void detail::SetWait(TaskRecord*, WaitKind, double,
                                std::shared_ptr<const AsyncOperation>, std::shared_ptr<TaskState>);
    bool Ready(const TaskRecord& r, WaitKind phase) const;
    void ResumePhase(WaitKind phase);
    void Resume(TaskRecord& r);
    void Finish(TaskRecord& r);

    std::vector<std::unique_ptr<TaskRecord>> records_;
    TaskRecord* running_ = nullptr;
    bool inEndOfFrame_ = false;
    long long fixedSteps_ = 0;
};

}  // namespace Engine
