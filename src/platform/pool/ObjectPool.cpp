/*
 * Hands out copies of one prefab and takes them back for reuse. An instance moves between a live
 * list, ordered by spawn, and an idle stack; each has an index keyed by object id that must change
 * along with it. Spawn tries the idle stack, then a new copy, then may recycle the oldest live
 * one, and Despawn moves an instance back to idle. Emptied list and index nodes are kept as
 * spares, so steady spawning and despawning reuses them. Instances can be destroyed elsewhere, so
 * stored references are resolved before the object is used.
 */
#include "platform/pool/ObjectPool.h"

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace Engine {

ObjectPool::ObjectPool(std::string name, SceneObject* prefab, Transform* root,
                       PoolSettings settings)
    : name_(std::move(name)), prefab_(prefab), root_(root), settings_(settings) {}

std::uint64_t ObjectPool::Key(ObjectId id) {
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

bool ObjectPool::Owns(const SceneObject* obj) const {
    return obj && (liveIndex_.contains(Key(obj)) || idleIndex_.contains(Key(obj)));
}

bool ObjectPool::IsLive(const SceneObject* obj) const {
    return obj && liveIndex_.contains(Key(obj));
}

SceneObject* ObjectPool::InstanceAt(const Transform* t) const {
    auto it = made_.find(t);
    // A stale entry resolves to null, or to another object at a reused address: neither is t.
    if (it == made_.end() || it->second.Get() != t) return nullptr;
    return it->second->sceneObject();
}

// Zero means null or not live. Every spawn draws a new serial, so a saved one tells whether the
// object has been respawned since.
std::uint64_t ObjectPool::SpawnSerial(const SceneObject* obj) const {
    if (!obj) return 0;
    auto it = liveIndex_.find(Key(obj));
    return it == liveIndex_.end() ? 0 : it->second->serial;
}

void ObjectPool::Preload() {
    while (count() < settings_.preloadAmount && !AtCap()) {
        SceneObject* obj = MakeInstance();
        if (!obj) return;
        PutIdle(obj);
    }
}

bool ObjectPool::AtCap() const {
    return settings_.limitInstances && count() >= settings_.limitAmount;
}

SceneObject* ObjectPool::MakeInstance() {
    if (!prefab_) return nullptr;
    SceneObject* obj = SceneObject::Instantiate(*prefab_, root_.Get());
    obj->SetActive(false);
    Remember(obj->transform());
    return obj;
}

void ObjectPool::Remember(Transform* t) {
    // Instances destroyed by someone else leave stale entries; purged in bulk, so growing a
    // pool stays amortised constant.
    if (made_.size() >= 2 * static_cast<std::size_t>(count()) + 16)
        std::erase_if(made_, [](const auto& entry) { return !entry.second; });
    // A new transform can land on the address of a destroyed one; a plain insert would then keep
    // the stale entry.
    made_.insert_or_assign(t, Ref<Transform>(t));
}

void ObjectPool::PutIdle(SceneObject* obj) {
    idle_.push_back(obj);
    if (spareIdleKeys_.empty()) {
        idleIndex_.insert(Key(obj));
        return;
    }
    auto node = std::move(spareIdleKeys_.back());
    spareIdleKeys_.pop_back();
    node.value() = Key(obj);
    idleIndex_.insert(std::move(node));
}

void ObjectPool::AddLive(SceneObject* obj) {
    LiveEntry entry{obj, nextSerial_++};
    if (spareLive_.empty()) {
        live_.push_back(entry);
    } else {
        // Splicing keeps list iterators valid, so those held in liveIndex_ stay usable; adding at
        // the back keeps the oldest spawn at the front.
        live_.splice(live_.end(), spareLive_, spareLive_.begin());
        live_.back() = entry;
    }
    auto at = std::prev(live_.end());
    if (spareLiveKeys_.empty()) {
        liveIndex_[Key(obj)] = at;
        return;
    }
    auto node = std::move(spareLiveKeys_.back());
    spareLiveKeys_.pop_back();
    node.key() = Key(obj);
    // The spare key node still holds the iterator of its last use, so it must be pointed at the
    // new entry.
    node.mapped() = at;
    liveIndex_.insert(std::move(node));
}

void ObjectPool::DropLive(std::uint64_t key) {
    auto node = liveIndex_.extract(key);
    if (node.empty()) return;
    spareLive_.splice(spareLive_.end(), live_, node.mapped());
    spareLive_.back().obj = nullptr;
    spareLiveKeys_.push_back(std::move(node));
}

SceneObject* ObjectPool::TakeIdle() {
    // Something outside the pool may have destroyed an instance; skip what is gone.
    while (!idle_.empty()) {
        Ref<SceneObject> ref = idle_.back();
        idle_.pop_back();
        if (auto node = idleIndex_.extract(Key(ref.Id())); !node.empty())
            spareIdleKeys_.push_back(std::move(node));
        if (SceneObject* obj = ref.Get()) return obj;
    }
    return nullptr;
}

SceneObject* ObjectPool::TakeOldestLive() {
    while (!live_.empty()) {
        // A copy, because DropLive nulls the reference inside the entry.
        Ref<SceneObject> ref = live_.front().obj;
        DropLive(Key(ref.Id()));
        if (SceneObject* obj = ref.Get()) return obj;
    }
    return nullptr;
}

// With a limit of 2 and two existing live instances, a third spawn takes back the first if
// limitFifo is set and otherwise returns null. Without pos, a reused instance is not reset to the
// prefab's position.
Transform* ObjectPool::Spawn(std::optional<Vec3> pos, Transform* parent) {
    SceneObject* obj = TakeIdle();
    if (!obj && !AtCap()) obj = MakeInstance();
    if (!obj && settings_.limitFifo) obj = TakeOldestLive();
    // The oldest live ones may all have been destroyed elsewhere, which frees room.
    if (!obj && !AtCap()) obj = MakeInstance();
    if (!obj) return nullptr;

    Transform* t = obj->transform();
    t->SetParent(parent ? parent : root_.Get());
    if (pos) t->SetPosition(*pos);
    // Registered before activation, so code that runs as the object switches on already finds it
    // live with its new serial.
    AddLive(obj);
    // A reused live instance is switched off and on so its components see a fresh spawn.
    obj->SetActive(false);
    obj->SetActive(true);
    return t;
}

bool ObjectPool::Despawn(SceneObject* obj) {
    if (!obj) return false;
    if (!liveIndex_.contains(Key(obj))) return false;
    // Dropped before switching off, so a nested Despawn of the same object returns false and
    // cannot make it idle twice.
    DropLive(Key(obj));
    obj->SetActive(false);
    obj->transform()->SetParent(root_.Get());
    PutIdle(obj);
    return true;
}

void ObjectPool::DespawnAll() {
    // Copied first: each despawn edits the live list.
    std::vector<Ref<SceneObject>> copy;
    copy.reserve(live_.size());
    for (const auto& entry : live_)
        copy.push_back(entry.obj);
    for (const auto& ref : copy)
        if (SceneObject* obj = ref.Get()) Despawn(obj);
}

void ObjectPool::DestroyAll() {
    for (const auto& entry : live_)
        if (SceneObject* obj = entry.obj.Get()) Destroy(obj);
    for (const auto& ref : idle_)
        if (SceneObject* obj = ref.Get()) Destroy(obj);
    live_.clear();
    liveIndex_.clear();
    idle_.clear();
    idleIndex_.clear();
    spareLive_.clear();
    spareLiveKeys_.clear();
    spareIdleKeys_.clear();
    made_.clear();
    cullDue_.reset();
}

// With a delay of 5, a need first seen at 10 makes a pass due at 15; if the need lapses in
// between, the wait starts over.
void ObjectPool::TickCull(double now) {
    bool needed = settings_.cullDespawned && !idle_.empty() && count() > settings_.cullAbove;
    if (!needed) {
        cullDue_.reset();
        return;
    }
    if (!cullDue_) {
        cullDue_ = now + settings_.cullDelay;
        return;
    }
    if (now < *cullDue_) return;
    CullPass();
    cullDue_ = now + settings_.cullDelay;
}

void ObjectPool::CullPass() {
    // With cullAbove 10, a count of 14 and 3 per pass, one pass leaves 11 and the next 10, given
    // enough idle instances.
    for (int i = 0; i < settings_.cullMaxPerPass && count() > settings_.cullAbove; ++i) {
        SceneObject* obj = TakeIdle();
        if (!obj) return;
        made_.erase(obj->transform());
        Destroy(obj);
    }
}

}  // namespace Engine
