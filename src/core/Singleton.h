#pragma once

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <type_traits>

#include "core/EventObject.h"

namespace Game::Core {

// The base of every shared service: one T per process, made on first access and kept for the
// whole run. T needs a constructor without arguments (a private one with
// `friend class Singleton<T>;` works). Instance never calls Init; the owner does.
template <class T>
class Singleton : public EventObject {
  public:
    static T& Instance() {
        if (T* instance = m_Instance.load(std::memory_order_acquire)) return *instance;
        return CreateOnce();
    }

    static bool HasInstance() { return m_Instance.load(std::memory_order_acquire) != nullptr; }

    // Deletes the instance so the next access builds a new one. Only test fixtures call this:
    // services look up scene objects of the start scene, and each test builds that scene anew.
    static void ResetInstanceForTests() {
        T* old = nullptr;
        {
            std::lock_guard lock(m_Lock);
            old = m_Instance.exchange(nullptr, std::memory_order_acq_rel);
        }
        // Outside the lock, so a destructor that touches Instance cannot hang.
        delete old;
    }

  protected:
    Singleton() = default;

  private:
    static T& CreateOnce() {
        static_assert(std::is_base_of_v<Singleton<T>, T>, "T must derive from Singleton<T>");
        // A constructor that reaches its own instance, directly or through another service,
        // would lock m_Lock twice on this thread; fail loudly instead of hanging.
        if (constructing) {
            throw std::logic_error("a service constructor reached its own instance");
        }
        std::lock_guard lock(m_Lock);
        T* instance = m_Instance.load(std::memory_order_relaxed);
        if (instance == nullptr) {
            instance = Construct();
            m_Instance.store(instance, std::memory_order_release);
        }
        return *instance;
    }

    // If T's constructor throws, nothing is stored and the exception reaches the caller.
    static T* Construct() {
        constructing = true;
        try {
            T* instance = new T();
            constructing = false;
            return instance;
        } catch (...) {
            constructing = false;
            throw;
        }
    }

    static inline std::atomic<T*> m_Instance{nullptr};
    static inline std::mutex m_Lock;
    static inline thread_local bool constructing = false;
};

}  // namespace Game::Core
