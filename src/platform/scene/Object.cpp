/*
 * Gives each engine object an id made of a slot index and a generation, and turns ids back into
 * pointers. Constructors acquire a slot, the destructor releases it for reuse, and Resolve answers
 * only when both parts still match. The registry is unsynchronised.
 */
#include "platform/scene/Object.h"

#include <vector>

namespace Engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a default id never resolves
    std::vector<std::uint32_t> freeSlots;
    std::uint32_t live = 0;

    ObjectId Acquire(Object* object) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back({});
        }
        slots[index].object = object;
        ++live;
        return {index, slots[index].generation};
    }

    void Release(ObjectId id) {
        Slot& slot = slots[id.index];
        slot.object = nullptr;
        // Raising the generation makes old ids stale at once: after slot 5 is released at
        // generation 1, id {5, 1} no longer matches, and the next object there gets {5, 2}.
        ++slot.generation;
        freeSlots.push_back(id.index);
        --live;
    }
};

Registry& TheRegistry() {
    static Registry* registry = new Registry();  // outlives every static object
    return *registry;
}

}  // namespace

Object::Object() : id_(TheRegistry().Acquire(this)) {}

// A copy is a separate object with its own id.
Object::Object(const Object&) : id_(TheRegistry().Acquire(this)) {}

Object::~Object() {
    TheRegistry().Release(id_);
}

Object* Object::Resolve(ObjectId id) {
    Registry& r = TheRegistry();
    if (id.index == 0 || id.index >= r.slots.size()) return nullptr;
    const Slot& slot = r.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::uint32_t Object::LiveCount() {
    return TheRegistry().live;
}

}  // namespace Engine
