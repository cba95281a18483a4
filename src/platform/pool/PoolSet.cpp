/*
 * Keeps object pools by name and passes spawns and returns on to the pool concerned. Spawning
 * looks a pool up by name, while returning starts from a bare transform pointer that Find matches
 * against what the pools made. Timed returns wait in delayed_ with the serial of their spawn until
 * Tick finds them due.
 */
#include "platform/pool/PoolSet.h"

#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace Engine {

// For a taken name the new prefab and settings are ignored. Pools sit behind unique_ptr, so a
// returned pointer stays valid while pools_ grows, until DropAll.
ObjectPool* PoolSet::CreatePool(std::string name, SceneObject* prefab, PoolSettings settings) {
    if (ObjectPool* existing = GetPool(name)) {
        Log::Error("PoolSet: a pool named \"" + name + "\" exists already; keeping it");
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
    for (const auto& pool : pools_)
        if (pool->Owns(obj)) return pool.get();
    return nullptr;
}

PoolSet::Instance PoolSet::Find(const Transform* t) const {
    if (!t) return {};
    for (const auto& pool : pools_)
        if (SceneObject* obj = pool->InstanceAt(t)) return {pool.get(), obj};
    return {};
}

bool PoolSet::IsSpawned(const Transform* t) const {
    Instance found = Find(t);
    return found.pool && found.pool->IsLive(found.obj);
}

bool PoolSet::Despawn(const Transform* t) {
    if (!t) return false;
    Instance found = Find(t);
    // Find matches idle instances too, so a second return of the same instance fails here in the
    // pool, and the warning can still name it.
    if (found.pool && found.pool->Despawn(found.obj)) return true;
    // Only an instance of ours is known to be alive, so only its name can be read.
    Log::Warning(found.obj ? "PoolSet: \"" + found.obj->name() + "\" is not a live pooled instance"
                           : std::string("PoolSet: asked to return something no pool made"));
    return false;
}

void PoolSet::Despawn(const Transform* t, float delay) {
    Instance found = Find(t);
    if (!found.pool || !found.pool->IsLive(found.obj)) {
        if (t) Log::Warning("PoolSet: a timed return of something not live; ignored");
        return;
    }
    // At time 10 a delay of 2.5 is due at 12.5. Even a zero delay waits for the next
    // RunDueDespawns.
    delayed_.push_back({found.obj, found.pool->SpawnSerial(found.obj), Time::time() + delay});
}

void PoolSet::DespawnAll() {
    for (const auto& pool : pools_)
        pool->DespawnAll();
}

void PoolSet::DropAll() {
    DespawnAll();
    for (const auto& pool : pools_)
        pool->DestroyAll();
    pools_.clear();
    delayed_.clear();
}

void PoolSet::Tick() {
    double now = Time::time();
    // Returns run before culling, so instances due this frame are already back in their pools when
    // TickCull runs.
    RunDueDespawns(now);
    for (const auto& pool : pools_)
        pool->TickCull(now);
}

void PoolSet::RunDueDespawns(double now) {
    // Collected first, as a despawn may set timers of its own; the list is kept between frames.
    due_.clear();
    std::erase_if(delayed_, [&](const DelayedDespawn& d) {
        if (d.due > now) return false;
        due_.push_back(d);
        return true;
    });
    // With two timers on one spawn, the first returns the instance; the second then finds serial
    // 0, or a newer one after a respawn, and does nothing.
    for (const auto& d : due_) {
        SceneObject* obj = d.obj.Get();
        ObjectPool* pool = obj ? OwnerOf(obj) : nullptr;
        // A timer from an earlier spawn must not take back the instance's new life.
        if (pool && pool->SpawnSerial(obj) == d.serial) pool->Despawn(obj);
    }
}

}  // namespace Engine
