#pragma once

namespace Game::Core {

// Something with a separate start step and an explicit end, called by its owner.
class IObject {
  public:
    virtual ~IObject() = default;
    virtual void Init() = 0;
    virtual void Destroy() = 0;
};

}  // namespace Game::Core
