#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

// The enabled instances of a drawable kind, for the passes that walk them every frame. Removal
// swaps the last one into the gap, so enabling and disabling stay O(1); the passes sort anyway.
// Each instance keeps its own position in the list, reached through indexOf.
template <class T>
class LiveList {
  public:
    const std::vector<T*>& items() const { return items_; }

    template <class IndexOf>
    void Add(T* item, IndexOf&& indexOf) {
        indexOf(item) = items_.size();
        items_.push_back(item);
    }

    template <class IndexOf>
    void Remove(T* item, IndexOf&& indexOf) {
        std::size_t i = indexOf(item);
        if (i >= items_.size() || items_[i] != item) return;
        items_[i] = items_.back();
        indexOf(items_[i]) = i;
        items_.pop_back();
    }

  private:
    std::vector<T*> items_;
};

}  // namespace Engine
