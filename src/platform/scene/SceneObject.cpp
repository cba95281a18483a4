/*
 * Builds, copies, moves and tears down the nodes of the scene tree. A node is owned by one list at
 * a time, its parent's children_ or the scene's roots, and moving it means passing its unique_ptr
 * from one to the other. Once linked, its transform hears of the new parent, then
 * UpdateActiveInHierarchy carries the effective activation down to components and children.
 * Component callbacks run on the way and may destroy objects, so Ref handles are checked after
 * them.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/scene/CloneMap.h"
#include "platform/scene/Scene.h"

namespace Engine {

SceneObject::SceneObject(std::string name, std::unique_ptr<Transform> transform, Scene* scene)
    : name_(std::move(name)), transform_(std::move(transform)), scene_(scene) {
    transform_->owner_ = this;
}

SceneObject::~SceneObject() {
    // Children first, then components; the scene has already run their OnDestroy.
    children_.clear();
    components_.clear();
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    return CreateWithTransform(std::move(name), std::make_unique<Transform>(), parent);
}

SceneObject* SceneObject::CreateWithTransform(std::string name,
                                              std::unique_ptr<Transform> transform,
                                              Transform* parent) {
    // The parent's scene wins over the current one, so the child lands where its parent is;
    // Reparent holds to the same rule.
    Scene* scene = parent ? parent->sceneObject()->scene_ : Scene::Current();
    if (!scene) {
        Log::Error("SceneObject::Create: there is no current scene");
        return nullptr;
    }
    std::unique_ptr<SceneObject> owned(
        new SceneObject(std::move(name), std::move(transform), scene));
    SceneObject* raw = owned.get();
    if (parent) {
        SceneObject* p = parent->sceneObject();
        owned->parent_ = p;
        p->children_.push_back(std::move(owned));
    } else {
        scene->AddRoot(std::move(owned));
    }
    raw->transform_->ParentChanged();
    // activeInHierarchy_ starts false and activeSelf_ true, so a root or a child of an active
    // parent turns active here, while one under an inactive parent stays off.
    raw->UpdateActiveInHierarchy();
    return raw;
}

// Copies depth first without touching the scene: registering and OnCreate are left to Instantiate.
// map pairs each copied object, transform and component with its copy; made lists the copied
// components, an object's own before its children's.
std::unique_ptr<SceneObject> SceneObject::CopyTree(const SceneObject& original, Scene* scene,
                                                   CloneMap& map, std::vector<Component*>& made) {
    auto transform = original.transform_->Clone();
    std::unique_ptr<Transform> t(static_cast<Transform*>(transform.release()));
    std::unique_ptr<SceneObject> copy(new SceneObject(original.name_, std::move(t), scene));
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    map.Add(&original, copy.get());
    map.Add(original.transform_.get(), copy->transform_.get());
    for (const auto& c : original.components_) {
        if (c->dying_) continue;
        std::unique_ptr<Component> cc = c->Clone();
        // Set directly because Attach would register the component and call OnCreate while the
        // tree is still half built.
        cc->owner_ = copy.get();
        map.Add(c.get(), cc.get());
        made.push_back(cc.get());
        copy->components_.push_back(std::move(cc));
    }
    for (const auto& child : original.children_) {
        if (child->dying_) continue;
        auto cc = CopyTree(*child, scene, map, made);
        cc->parent_ = copy.get();
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

SceneObject* SceneObject::Instantiate(const SceneObject& original, Transform* parent) {
    Scene* scene = parent ? parent->sceneObject()->scene_ : Scene::Current();
    if (!scene) {
        Log::Error("SceneObject::Instantiate: there is no current scene");
        return nullptr;
    }
    CloneMap map;
    std::vector<Component*> made;
    // The copy is complete before it is linked, so a parent inside original does not make the
    // recursion meet the copy itself.
    std::unique_ptr<SceneObject> copy = CopyTree(original, scene, map, made);
    SceneObject* raw = copy.get();
    // The copy is attached inactive so that no component hears of itself before the whole
    // subtree exists and every reference in it points into the copy.
    bool wasActive = raw->activeSelf_;
    raw->activeSelf_ = false;
    if (parent) {
        raw->parent_ = parent->sceneObject();
        raw->parent_->children_.push_back(std::move(copy));
    } else {
        scene->AddRoot(std::move(copy));
    }
    raw->transform_->MarkDirty();
    raw->transform_->ParentChanged();
    // Remapping and registering finish for the whole copy before the first OnCreate, so a callback
    // that reaches another copied component finds its references already remapped.
    for (Component* c : made) {
        c->RemapReferences(map);
        scene->Register(c);
    }
    // An OnCreate may destroy the copy; then alive turns null, the loop ends and the caller gets
    // null.
    Ref<SceneObject> alive(raw);
    for (Component* c : made) {
        if (!alive) break;
        if (!c->dying_) c->OnCreate();
    }
    // Has the last word over any SetActive an OnCreate made on the copy.
    if (alive) raw->SetActive(wasActive);
    return alive.Get();
}

void SceneObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    UpdateActiveInHierarchy();
}

void SceneObject::UpdateActiveInHierarchy() {
    bool now = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
    // Descendants depend on this node only through activeInHierarchy_, so an unchanged value ends
    // the walk: switching activeSelf_ on under an inactive parent leaves now false and visits
    // nothing below.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Callbacks may add or destroy things; walk by index and re-check on every step.
    Ref<SceneObject> self(this);
    for (std::size_t i = 0; self && i < components_.size(); ++i)
        components_[i]->RefreshLive();
    for (std::size_t i = 0; self && i < children_.size(); ++i)
        children_[i]->UpdateActiveInHierarchy();
}

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // "ScrollRect/Grid" yields ScrollRect and leaves Grid; the next round finds no slash,
        // takes Grid whole and empties path.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (const auto& c : at->children_)
            if (!c->dying_ && c->name_ == part) {
                next = c.get();
                break;
            }
        // There is no backtracking: only the first live child of a given name is entered, even if
        // a later namesake holds the rest of the path.
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<SceneObject*>(at);
}

int SceneObject::GetSiblingIndex() const {
    if (!parent_) {
        for (int i = 0, n = scene_->rootCount(); i < n; ++i)
            if (scene_->GetRoot(i) == this) return i;
        return 0;
    }
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    // Taken out before the erase, which would otherwise delete the object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    list.erase(it);
    // The index is checked against the list without this object, so it is the final position: in
    // [A, B, C], moving A to 1 gives [B, A, C], while 2 equals the shortened size and appends,
    // giving [B, C, A].
    if (index < 0 || index >= static_cast<int>(list.size())) {
        list.push_back(std::move(self));
    } else {
        list.insert(list.begin() + index, std::move(self));
    }
}

Component* SceneObject::GetComponentAt(int index) const {
    if (index < 0 || index >= componentCount()) return nullptr;
    return components_[static_cast<std::size_t>(index)].get();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    scene_->Register(raw);
    Ref<Component> alive(raw);
    raw->OnCreate();
    if (alive) raw->RefreshLive();
}

bool SceneObject::Reparent(SceneObject* newParent) {
    if (newParent == parent_) return true;
    // Starts at newParent itself, so making an object its own parent is refused too.
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::Error("SetParent: an object cannot become a child of its own descendant");
            return false;
        }
    if (newParent && newParent->scene_ != scene_) {
        Log::Error("SetParent: the new parent belongs to another scene");
        return false;
    }
    std::unique_ptr<SceneObject> self = Detach();
    if (!self) return false;
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        scene_->AddRoot(std::move(self));
    }
    // Dirtied before the hook, so a ParentChanged that reads world values gets them under the new
    // parent.
    transform_->MarkDirty();
    transform_->ParentChanged();
    UpdateActiveInHierarchy();
    return true;
}

// Hands ownership to the caller, who must relink the object, dirty its transform and refresh its
// activation, as Reparent does.
std::unique_ptr<SceneObject> SceneObject::Detach() {
    if (!parent_) return scene_->TakeRoot(this);
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<SceneObject> self = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    return self;
}

void SceneObject::RemoveComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](auto& p) { return p.get() == component; });
    // Erasing the entry deletes the component at once; a pointer not in the list is ignored.
    if (it != components_.end()) components_.erase(it);
}

}  // namespace Engine
