#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "core/EventObject.h"

namespace Game::Main::Controller {

// The base of the scene controller. A controller binds its global events in BindGlobalEvents,
// which must see the finished object, so the most derived override has to run after every
// constructor. C++ would call the base version from here, so controllers are made only through
// Create: it constructs, then calls BindGlobalEvents once. The Key parameter that every
// controller constructor passes on to this one makes any other way of building one a compile
// error.
class BaseController : public Core::EventObject {
  public:
    class Key {
        friend class BaseController;
        Key() = default;
    };

    template <class T, class... Args>
    static std::unique_ptr<T> Create(Args&&... args) {
        static_assert(std::is_base_of_v<BaseController, T>, "T must derive from BaseController");
        std::unique_ptr<T> controller(new T(Key{}, std::forward<Args>(args)...));
        static_cast<BaseController&>(*controller).BindGlobalEvents();
        return controller;
    }

  protected:
    explicit BaseController(Key key);

    // Binds the controller's handlers on the global bus. Nothing to bind here.
    virtual void BindGlobalEvents() {}
};

}  // namespace Game::Main::Controller
