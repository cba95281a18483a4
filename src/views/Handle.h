#pragma once

#include <memory>

namespace Game::Main::View {

// Lives inside an object that others call back into (a view, the scene controller): it ends
// when the object starts to go, and every Handle to the object sees that.
class Lifeline {
  public:
    Lifeline() = default;
    // A copy is another object with a life of its own.
    Lifeline(const Lifeline&) : Lifeline() {}
    Lifeline& operator=(const Lifeline&) { return *this; }
    ~Lifeline() { End(); }

    // From here on every handle is null, also while the owner's destructor still runs.
    void End() { *alive_ = false; }
    bool Alive() const { return *alive_; }

  private:
    template <class T>
    friend class Handle;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A link back to an object that may be gone by the time it is used: a frame task waiting on a
// view, a component calling its view, a deferred step of the controller. Null once the
// object's lifeline has ended; never dangling.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(T* target, const Lifeline& life) : target_(target), alive_(life.alive_) {}

    T* Get() const {
        std::shared_ptr<bool> a = alive_.lock();
        return a && *a ? target_ : nullptr;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

  private:
    T* target_ = nullptr;
    std::weak_ptr<bool> alive_;
};

}  // namespace Game::Main::View
