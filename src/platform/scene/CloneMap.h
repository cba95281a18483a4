#pragma once

#include <unordered_map>

#include "platform/scene/Ref.h"

namespace Engine {

// While a subtree is being instantiated: the copy made of each original object. Components use
// it to point references into the original subtree at the matching part of the copy.
class CloneMap {
  public:
    void Add(const Object* original, Object* copy) {
        copies_[original->Id().index] = {original->Id(), copy};
    }

    // A reference into the copied subtree is redirected to the copy; anything else is kept.
    template <class T>
    Ref<T> Remap(const Ref<T>& ref) const {
        auto it = copies_.find(ref.Id().index);
        if (it == copies_.end() || !(it->second.original == ref.Id())) return ref;
        return Ref<T>(static_cast<T*>(it->second.copy));
    }

  private:
    struct Entry {
        ObjectId original;
        Object* copy;
    };
    std::unordered_map<std::uint32_t, Entry> copies_;
};

}  // namespace Engine
