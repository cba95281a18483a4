#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/pool/PoolSettings.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

// Copies of one template scene object, kept inactive under a root while idle and handed out
// again, so play never creates and destroys objects one by one.
class ObjectPool {
  public:
    ObjectPool(std::string name, SceneObject* prefab, Transform* root, PoolSettings settings);

    const std::string& name() const { return name_; }
    const PoolSettings& settings() const { return settings_; }
    // Instances held, idle and live together.
    int count() const { return static_cast<int>(live_.size() + idle_.size()); }
    int liveCount() const { return static_cast<int>(live_.size()); }
    int idleCount() const { return static_cast<int>(idle_.size()); }
    bool Owns(const SceneObject* obj) const;
    bool IsLive(const SceneObject* obj) const;
    // The object of t if t is one of this pool's instances, idle or live. Found by comparing
    // t with what the pool made, never by reading t: callers may hold a transform that has
    // been destroyed, or one of someone else's.
    SceneObject* InstanceAt(const Transform* t) const;
    // Changes with every spawn of the instance, so a timer set for an earlier spawn can tell
    // it is stale; 0 when the instance is not live here.
    std::uint64_t SpawnSerial(const SceneObject* obj) const;

    void Preload();
    // An instance activated at pos under parent (the root when null); null when the pool is at
    // its cap without reuse, or its template is gone.
    Transform* Spawn(std::optional<Vec3> pos = std::nullopt, Transform* parent = nullptr);
    // Deactivates a live instance and puts it back under the root; false if it is not live here.
    bool Despawn(SceneObject* obj);
    void DespawnAll();
    // Destroys every instance and forgets them.
    void DestroyAll();
    // Runs the timed culling passes; now is engine time.
    void TickCull(double now);

  private:
    struct LiveEntry {
        Ref<SceneObject> obj;
        std::uint64_t serial;
    };
    static std::uint64_t Key(ObjectId id);
    static std::uint64_t Key(const SceneObject* obj) { return Key(obj->Id()); }

    SceneObject* MakeInstance();
    SceneObject* TakeIdle();
    SceneObject* TakeOldestLive();
    void PutIdle(SceneObject* obj);
    void AddLive(SceneObject* obj);
    // Takes the entry of the live instance with this key off the live list.
    void DropLive(std::uint64_t key);
    bool AtCap() const;
    void CullPass();
    void Remember(Transform* t);

    std::string name_;
    Ref<SceneObject> prefab_;
    Ref<Transform> root_;
    PoolSettings settings_;
    std::list<LiveEntry> live_;  // spawn order, oldest first
    std::unordered_map<std::uint64_t, std::list<LiveEntry>::iterator> liveIndex_;
    std::vector<Ref<SceneObject>> idle_;
    std::unordered_set<std::uint64_t> idleIndex_;
    // Every instance made, by its transform's address; an entry whose instance has been
    // destroyed no longer resolves and is purged as new instances are made.
    std::unordered_map<const Transform*, Ref<Transform>> made_;
    // List and index nodes of earlier spawns, kept for the next ones: once a pool has been as
    // full as it gets, spawning and returning allocate nothing.
    std::list<LiveEntry> spareLive_;
    std::vector<decltype(liveIndex_)::node_type> spareLiveKeys_;
    std::vector<decltype(idleIndex_)::node_type> spareIdleKeys_;
    std::uint64_t nextSerial_ = 1;
    std::optional<double> cullDue_;
};

}  // namespace Engine
