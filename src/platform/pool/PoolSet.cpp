/*
 * Finds the pool for a spawn by name and the pool for a return by asking each one whether it owns
 * the object. Delayed returns are stored with the serial of the spawn they were set for. Tick runs
 * those that are due before it culls, so an instance returned in a frame already counts as idle
 * for that frame's culling.
 */
#include "platform/pool/PoolSet.h"

#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace Engine {

ObjectPool* PoolSet::CreatePool(std::string name, SceneObject* prefab, PoolSettings settings) {
    if (ObjectPool* existing = GetPool(name)) {
        Log::Error("PoolSet: a pool named \"" + name + "\" exists already; keeping it");
        // The prefab and settings of the second call are ignored.
        return existing;
    }
    pools_.push_back(std::make_unique<ObjectPool>(std::move(name), prefab, transform(), settings));
    pools_.back()->Preload();
    return pools_.back().get();
}

ObjectPool* PoolSet::GetPool(std::string_view name) const {
    for (const auto& pool : pools_)
        if (pool->name() == name) return pool.get();
    return nullptr;
}

Transform* PoolSet::Spawn(std::string_view name, std::optional<Vec3> pos, Transform* parent) {
    ObjectPool* pool = GetPool(name);
    if (!pool) {
        // Once per name: a view spawning every frame would drown the log.
        if (reportedMissing_.emplace(name).second)
            Log::Error("PoolSet: no pool named \"" + std::string(name) + "\"");
        return nullptr;
    }
    return pool->Spawn(pos, parent);
}

ObjectPool* PoolSet::OwnerOf(const SceneObject* obj) const {
    // Idle instances have an owner too, so callers that need a live one must also ask the pool. A
    // null object matches no pool.
    for (const auto& pool : pools_)
        if (pool->Owns(obj)) return pool.get();
    return nullptr;
}

bool PoolSet::IsSpawned(const Transform* t) const {
    if (!t) return false;
    ObjectPool* pool = OwnerOf(t->sceneObject());
    return pool && pool->IsLive(t->sceneObject());
}

bool PoolSet::Despawn(Transform* t) {
    if (!t) return false;
    SceneObject* obj = t->sceneObject();
    if (ObjectPool* pool = OwnerOf(obj); pool && pool->Despawn(obj)) return true;
    Log::Warning("PoolSet: \"" + obj->name() + "\" is not a live pooled instance");
    return false;
}

void PoolSet::Despawn(Transform* t, float delay) {
    if (!IsSpawned(t)) {
        if (t) Log::Warning("PoolSet: \"" + t->sceneObject()->name() + "\" is not live; not timed");
        return;
    }
    SceneObject* obj = t->sceneObject();
    // OwnerOf cannot be null here, since IsSpawned has just found a pool that holds the object
    // live.
    std::uint64_t serial = OwnerOf(obj)->SpawnSerial(obj);
    delayed_.push_back({obj, serial, Time::time() + delay});
}

void PoolSet::DespawnAll() {
    for (const auto& pool : pools_)
        pool->DespawnAll();
}

void PoolSet::DropAll() {
    // Returning first switches live instances off and moves them back under the root before they
    // are destroyed.
    DespawnAll();
    for (const auto& pool : pools_)
        pool->DestroyAll();
    pools_.clear();
    delayed_.clear();
}

void PoolSet::Tick() {
    double now = Time::time();
    RunDueDespawns(now);
    for (const auto& pool : pools_)
        pool->TickCull(now);
}

void PoolSet::RunDueDespawns(double now) {
    // Collected first, as a despawn may set timers of its own; the list is kept between frames.
    due_.clear();
    std::erase_if(delayed_, [&](const DelayedDespawn& d) {
        // A timer due exactly now runs in this frame; later ones stay in the list in their order.
        if (d.due > now) return false;
        due_.push_back(d);
        return true;
    });
    for (const auto& d : due_) {
        SceneObject* obj = d.obj.Get();
        ObjectPool* pool = obj ? OwnerOf(obj) : nullptr;
        // A timer from an earlier spawn must not take back the instance's new life.
        if (pool && pool->SpawnSerial(obj) == d.serial) pool->Despawn(obj);
    }
}

}  // namespace Engine
