#pragma once

namespace Engine {

// Work that finishes on its own (an archive opening on a worker thread); frame tasks wait on it
// by polling IsDone once per frame.
class AsyncOperation {
  public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
};

}  // namespace Engine
