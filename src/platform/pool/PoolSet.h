#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/PoolSettings.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {

// Named object pools whose instances live under this component's object. It also ticks the
// timed work of its pools: delayed returns and culling passes.
class PoolSet : public ComponentT<PoolSet> {
  public:
    PoolSet() = default;
    // A copy starts empty: instances belong to the set that made them.
    PoolSet(const PoolSet& other) : ComponentT<PoolSet>(other) {}

    // Registers a pool and preloads it. A name already taken keeps its pool (logged).
    ObjectPool* CreatePool(std::string name, SceneObject* prefab, PoolSettings settings);
    ObjectPool* GetPool(std::string_view name) const;
    int poolCount() const { return static_cast<int>(pools_.size()); }

    // An instance of the named pool, activated at pos under parent (this object when null).
    // Null for an unknown name (logged once per name) or a pool that has nothing to give.
    Transform* Spawn(std::string_view name, std::optional<Vec3> pos = std::nullopt,
                     Transform* parent = nullptr);
    // t is compared with the instances the pools hold and never read, so a destroyed or
    // foreign transform is simply not spawned.
    bool IsSpawned(const Transform* t) const;
    // Returns a live instance now; false (logged) for anything that is not one.
    bool Despawn(const Transform* t);
    // Returns it after delay seconds, unless it was returned (or dropped) in between.
    void Despawn(const Transform* t, float delay);
    void DespawnAll();
    // Returns everything, then destroys every instance and forgets the pools and their timers.
    void DropAll();

  protected:
    void Tick() override;

  private:
    struct DelayedDespawn {
        Ref<SceneObject> obj;
        std::uint64_t serial;
        double due;
    };
    struct Instance {
        ObjectPool* pool = nullptr;
        SceneObject* obj = nullptr;
    };
    Instance Find(const Transform* t) const;
    ObjectPool* OwnerOf(const SceneObject* obj) const;
    void RunDueDespawns(double now);

    std::vector<std::unique_ptr<ObjectPool>> pools_;  // few per view, in registration order
    std::vector<DelayedDespawn> delayed_;
    std::vector<DelayedDespawn> due_;  // scratch of RunDueDespawns
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace Engine
