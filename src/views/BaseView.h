#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/EventObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "views/Handle.h"

namespace Game::Core {
class BaseEvent;
}
namespace Game::Core::Loader {
class ResourceLoader;
}
namespace Engine {
class AsyncOperation;
}

namespace Game::Main::View {

// Common base of every screen. A view is a plain object, not a component: it instantiates its
// layout from an archive under the UI view layer, shows, hides and destroys it, and fires
// "view.open" each time it is shown. The engine reaches its per-frame work through the
// ViewLogic that a view adds to its root.
class BaseView : public Game::Core::EventObject {
  public:
    // The view's root, null before its first load and after it is destroyed.
    Engine::Ref<Engine::SceneObject> rootObject;
    Engine::Ref<Engine::Transform> transform;
    // When set and the view is open, the UI manager stops drawing the scene behind it.
    bool isHideScene = false;

    // Parent: the UI manager's view layer.
    explicit BaseView(std::string layoutPath);
    BaseView(std::string layoutPath, Engine::Transform* parent);
    ~BaseView() override;

    // Per-frame work of the open view; the base answers the system back key on Android.
    virtual void Tick();
    // The system back key.
    virtual void OnEscapeKeyDown() {}
    // Shows the view, loading it first if needed; "view.open" follows once it is shown.
    virtual void Open();
    // Hides the root (false) or tears it down (true).
    virtual void Close(bool isDestroy);
    virtual void Load();
    virtual void ActiveView();
    // Wires the layout up; runs once, right after the first load.
    virtual void OnLoaded() {}
    // End of life: drops the view's bindings, then tears the root down. Subclasses call it first
    // and then release what they created outside the root.
    void Destroy() override;

    bool IsOpen() const { return rootObject && rootObject->activeSelf(); }
    bool IsInitComplete() const { return rootObject && isInitComplete; }
    // The descendant at a "/"-separated path below the root, or null.
    Engine::Transform* GetChild(const std::string& name) const;
    // Like GetChild, but a missing child is a broken layout and says so in the log.
    Engine::Transform* RequireChild(const std::string& name) const;
    const std::string& ViewName() const { return viewName; }
    // Ends when the view object goes: frame tasks and components that call back into a view
    // hold a Handle made with it.
    const Lifeline& lifeline() const { return lifeline_; }
    // "prefabs/ui/" and the lower-case class name: where every view keeps its layout.
    static std::string LayoutPathFor(std::string className);

  protected:
    Engine::Ref<Engine::Transform> parent;
    std::string layoutPath;
    std::string viewName;
    bool isLoad = false;
    bool isInitComplete = false;

    // The sounds this view plays; they are decoded off the main thread while its layout loads,
    // and the view opens once both are ready.
    virtual std::vector<std::string> Clips() const { return {}; }

    // Moves a piece of the layout out of the view to the scene root, with the local position,
    // rotation and scale it has in the layout, and destroys it with the view. Returns t.
    Engine::Transform* DetachToScene(Engine::Transform* t);
    // An object the view made outside its root, destroyed with the view. Returns o.
    Engine::SceneObject* OwnSceneObject(Engine::SceneObject* o);

  private:
    void OnLoadComplete(Game::Core::BaseEvent& evt);
    void OnLoadError(Game::Core::BaseEvent& evt);
    void FinishOpen();
    void FireOpen();
    void DropLoader();

    void DestroyOwned();

    std::shared_ptr<Game::Core::Loader::ResourceLoader> loader_;
    std::shared_ptr<const Engine::AsyncOperation> clips_;
    // What the view took out of its root or made beside it.
    std::vector<Engine::Ref<Engine::SceneObject>> owned_;
    Lifeline lifeline_;
};

}  // namespace Game::Main::View
