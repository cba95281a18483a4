#pragma once

#include <cstdint>

namespace Engine {

// Identifies a live engine object. The generation changes when a slot is reused, so an id of
// a destroyed object never resolves to the object that took its place.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
};

// Base of scene objects and components: registers itself so weak references can tell whether
// it is still alive. Objects live on the main thread only.
class Object {
  public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }  // identity is never copied
    virtual ~Object();

    ObjectId Id() const { return id_; }

    // The live object with this id, or null once it has been destroyed.
    static Object* Resolve(ObjectId id);
    static std::uint32_t LiveCount();

  private:
    ObjectId id_;
};

}  // namespace Engine
