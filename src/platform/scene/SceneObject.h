#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace Engine {

class Scene;

// A node of the scene graph. It owns its transform, its components and its children; app code
// holds it through Ref<SceneObject> or a raw pointer it just got back from Create/Instantiate.
class SceneObject final : public Object {
  public:
    // A new object under parent, or at the root of the current scene.
    static SceneObject* Create(std::string name, Transform* parent = nullptr);
    // The same with a transform of a derived type (rect transforms of the UI).
    template <class T>
    static SceneObject* CreateWith(std::string name, Transform* parent = nullptr) {
        return CreateWithTransform(std::move(name), std::make_unique<T>(), parent);
    }
    // A deep copy of original (components, children, local transform) under parent. The copy
    // keeps the original's name and activation; its components get OnCreate once it is complete.
    static SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);

    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform* transform() const { return transform_.get(); }
    SceneObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* GetChild(int index) const;
    // A descendant by a slash path of child names; an empty path is this object.
    SceneObject* FindChild(std::string_view path) const;
    int GetSiblingIndex() const;
    // Moves among its siblings; an index outside the list (or -1) means last.
    void SetSiblingIndex(int index);
    Scene* scene() const { return scene_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->dying_) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->dying_) out.push_back(t);
        for (const auto& child : children_)
            child->GetComponentsInChildren(out);
    }
    int componentCount() const { return static_cast<int>(components_.size()); }
    Component* GetComponentAt(int index) const;

  private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    SceneObject(std::string name, std::unique_ptr<Transform> transform, Scene* scene);
    static SceneObject* CreateWithTransform(std::string name, std::unique_ptr<Transform> transform,
                                            Transform* parent);
    static std::unique_ptr<SceneObject> CopyTree(const SceneObject& original, Scene* scene,
                                                 CloneMap& map, std::vector<Component*>& made);

    void Attach(std::unique_ptr<Component> component);
    bool Reparent(SceneObject* newParent);
    void UpdateActiveInHierarchy();
    std::unique_ptr<SceneObject> Detach();
    void RemoveComponent(Component* component);

    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool queued_ = false;  // waiting for the end-of-frame destroy
    bool dying_ = false;   // being torn down now
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
};

}  // namespace Engine
