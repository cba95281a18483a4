#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace Game::Core {

class BaseEvent;

// A bound method (or a plain function) that receives an event. It is a small value: copying it
// copies a receiver address, an invoker and the method pointer's bytes, so binding and dispatch
// never allocate for it. Handlers built separately for the same receiver and method compare
// equal, which is how callers unbind: they build a new handler rather than keep the old one.
class EventObjectHandler {
  public:
    using Function = void (*)(BaseEvent&);

    // An empty handler calls nothing; dispatchers refuse to bind it.
    EventObjectHandler() = default;

    // R may be a class derived from the one that declares the method.
    template <class R, class C>
    requires std::is_convertible_v<R*, C*> EventObjectHandler(R* object,
                                                              void (C::*method)(BaseEvent&)) {
        if (object == nullptr || method == nullptr) return;
        // Keep the address of the subobject the method belongs to, so a handler made from a
        // derived pointer equals one made from a base pointer to the same object.
        receiver = static_cast<C*>(object);
        invoker = &InvokeMethod<C>;
        Store(method);
    }

    explicit EventObjectHandler(Function function) {
        if (function == nullptr) return;
        invoker = &InvokeFunction;
        Store(function);
    }

    void operator()(BaseEvent& evt) const {
        if (invoker != nullptr) invoker(*this, evt);
    }

    bool IsEmpty() const { return invoker == nullptr; }

    // Same receiver, same invoker (so the same receiver class) and the same method bytes.
    bool operator==(const EventObjectHandler& other) const = default;

  private:
    using Invoker = void (*)(const EventObjectHandler&, BaseEvent&);
    // Room for a member function pointer (two words in the Itanium ABI) or a function pointer.
    static constexpr std::size_t kTargetBytes = 16;

    template <class M>
    void Store(M target) {
        static_assert(sizeof(M) <= kTargetBytes, "method pointer does not fit the handler");
        static_assert(std::is_trivially_copyable_v<M>);
        std::memcpy(targetBytes, &target, sizeof target);
    }

    template <class M>
    M Load() const {
        M target;
        std::memcpy(&target, targetBytes, sizeof target);
        return target;
    }

    template <class C>
    static void InvokeMethod(const EventObjectHandler& self, BaseEvent& evt) {
        auto method = self.Load<void (C::*)(BaseEvent&)>();
        (static_cast<C*>(self.receiver)->*method)(evt);
    }

    static void InvokeFunction(const EventObjectHandler& self, BaseEvent& evt) {
        self.Load<Function>()(evt);
    }

    void* receiver = nullptr;
    Invoker invoker = nullptr;
    // Zero-filled first, so the unused tail never makes equal handlers differ.
    alignas(std::max_align_t) unsigned char targetBytes[kTargetBytes] = {};
};

}  // namespace Game::Core
