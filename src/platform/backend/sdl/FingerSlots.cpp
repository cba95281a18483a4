/*
 * Maps finger keys to small slot numbers by linear search; Release only clears used_, so an old
 * key stays in keys_ and Find must test both.
 */
#include "platform/backend/sdl/FingerSlots.h"

namespace Engine {

int FingerSlots::Find(std::int64_t key) const {
    for (int i = 0; i < kSlots; ++i)
        if (used_[i] && keys_[i] == key) return i;
    return -1;
}

int FingerSlots::Acquire(std::int64_t key) {
    // Looking first keeps one finger from taking two slots.
    if (int found = Find(key); found >= 0) return found;
    for (int i = 0; i < kSlots; ++i)
        if (!used_[i]) {
            used_[i] = true;
            keys_[i] = key;
            return i;
        }
    return -1;
}

void FingerSlots::Release(std::int64_t key) {
    if (int i = Find(key); i >= 0) used_[i] = false;
}

}  // namespace Engine
