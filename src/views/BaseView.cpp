/*
 * Runs the life of a view from first load to teardown. Open shows a view that is already wired;
 * otherwise it starts a load, which passes through OnLoadComplete, a possible wait for the clips,
 * and FinishOpen. The root is instantiated dark and becomes visible only in FinishOpen, so
 * rootObject alone does not mean the view is ready; isInitComplete does. Destroy ends bindings and
 * loader before the root and the owned objects go, and the lifeline lets waiting tasks notice that
 * the view has gone.
 */
#include "views/BaseView.h"

#include <cctype>
#include <exception>
#include <utility>

#include "core/BaseEvent.h"
#include "core/Client.h"
#include "core/ClientConfig.h"
#include "core/EventObjectHandler.h"
#include "core/LoadEvent.h"
#include "core/Trace.h"
#include "core/ViewEvent.h"
#include "core/ViewLogic.h"
#include "loading/AssetBundleManager.h"
#include "loading/ResourceLoader.h"
#include "platform/device/Log.h"
#include "platform/input/Input.h"
#include "platform/loop/AsyncOperation.h"
#include "platform/loop/FrameTask.h"
#include "platform/scene/Scene.h"
#include "platform/trace/EventTrace.h"
#include "services/AudioManager.h"
#include "services/UIManager.h"

namespace Game::Main::View {

using Core::EventObjectHandler;
using Event::LoadEvent;
using Event::ViewEvent;

BaseView::BaseView(std::string layoutPath)
    : BaseView(std::move(layoutPath), Manager::UIManager::Instance().uiLayer.Get()) {}

BaseView::BaseView(std::string layoutPath, Engine::Transform* parent)
    : parent(parent), layoutPath(std::move(layoutPath)) {}

BaseView::~BaseView() {
    // Comes first so that a task still waiting for the clips sees a null handle from here on.
    lifeline_.End();
    DropLoader();
    // The UI manager's list must never keep a view that is gone.
    if (Manager::UIManager::HasInstance()) Manager::UIManager::Instance().RemoveView(this);
}

std::string BaseView::LayoutPathFor(std::string className) {
    // std::tolower is undefined for negative values, which a plain char can hold, hence the cast
    // to unsigned char. "MainView" gives "prefabs/ui/mainview".
    for (char& c : className)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "prefabs/ui/" + className;
}

void BaseView::Tick() {
    if (BasicScript::ClientConfig::PLATFORM == BasicScript::PlatformType::Android &&
        Engine::Input::backKeyDown())
        OnEscapeKeyDown();
}

void BaseView::Open() {
    // The root exists while the clips still decode, but the view is not wired until OnLoaded.
    if (!rootObject || !isInitComplete) {
        // A second Open during the load does nothing, since FinishOpen will show the view anyway.
        if (isLoad) return;
        isLoad = true;
        Load();
        return;
    }
    ActiveView();
    FireOpen();
}

void BaseView::Load() {
    // Must be set before the loader starts, because OnLoadComplete reads clips_ to decide whether
    // to open at once or wait.
    clips_ = Manager::AudioManager::Instance().PreloadClips(Clips());
    loader_ = Core::Loader::ResourceLoader::Create(layoutPath, viewName, false);
    loader_->Bind(LoadEvent::LOAD_COMPLETE, EventObjectHandler(this, &BaseView::OnLoadComplete));
    loader_->Bind(LoadEvent::LOAD_ERROR, EventObjectHandler(this, &BaseView::OnLoadError));
    loader_->Load();
}

void BaseView::OnLoadComplete(Core::BaseEvent& evt) {
    // A sender of another type casts to null, which leaves tmpl null and skips the instantiation.
    auto* loader = dynamic_cast<Core::Loader::ResourceLoader*>(evt.sender);
    Engine::SceneObject* tmpl =
        loader && loader->resource ? loader->resource->templateObject() : nullptr;
    if (parent && tmpl) {
        Engine::SceneObject* root = Engine::SceneObject::Instantiate(*tmpl, parent.Get());
        // Shown once its clips are ready too; until then it exists but stays dark.
        if (root) root->SetActive(false);
        rootObject = root;
        transform = root ? root->transform() : nullptr;
        if (root) root->SetName(viewName);
    }
    // Only now, because the template above belongs to the resource reached through the loader.
    DropLoader();
    // Without a parent, a template or an instance there is nothing to show, so no open event
    // follows.
    if (!rootObject) return;
    if (!clips_ || clips_->IsDone()) {
        FinishOpen();
        return;
    }
    // The lambda captures nothing on purpose: its closure is a temporary, while parameters are
    // copied into the coroutine's frame and survive the wait. After the wait, the handle covers a
    // deleted view, and the rootObject check covers one that was destroyed but still exists as an
    // object.
    Client::Instance->StartTask(
        [](Handle<BaseView> view,
           std::shared_ptr<const Engine::AsyncOperation> clips) -> Engine::FrameTask {
            co_await Engine::WaitUntilDone(std::move(clips));
            if (view && view->rootObject) view->FinishOpen();
        }(Handle<BaseView>(this, lifeline_), clips_));
}

void BaseView::FinishOpen() {
    // The order matters: the root is active and listed before OnLoaded wires it, and
    // isInitComplete is set before listeners of the open event run, so they find a finished view.
    clips_.reset();
    ActiveView();
    OnLoaded();
    isInitComplete = true;
    FireOpen();
}

void BaseView::OnLoadError(Core::BaseEvent&) {
    DropLoader();
    Engine::Log::Error("view " + viewName + ": its layout " + layoutPath + " did not load");
    Core::BaseEvent evt(ViewEvent::VIEW_LOAD_ERROR);
    Fire(evt);
}

void BaseView::FireOpen() {
    Engine::EventTrace::Emit("view.open", [&] { return nlohmann::json{{"view", viewName}}; });
    Core::BaseEvent evt(ViewEvent::VIEW_OPEN);
    Fire(evt);
}

void BaseView::DropLoader() {
    if (!loader_) return;
    // A load still running finds no one to tell when it ends.
    loader_->Destroy();
    loader_.reset();
}

void BaseView::ActiveView() {
    if (rootObject) rootObject->SetActive(true);
    Manager::UIManager::Instance().AddView(this);
}

void BaseView::Close(bool isDestroy) {
    // Hiding needs an open view, which also guarantees a root for the else branch. Destroying goes
    // on regardless, so a hidden or never loaded view still leaves the UI manager's list.
    if (!IsOpen() && !isDestroy) return;
    auto& ui = Manager::UIManager::Instance();
    if (isDestroy) {
        ui.RemoveView(this);
        if (Engine::SceneObject* root = rootObject.Get()) {
            // The root goes at the end of the frame; until then it must neither tick this view
            // nor draw.
            if (auto* logic = root->GetComponent<ViewLogic>()) logic->SetView(nullptr);
            root->SetActive(false);
            Engine::Destroy(root);
        }
        rootObject = nullptr;
        Manager::AssetBundleManager::Instance().UnloadUnusedAssets(false);
    } else {
        rootObject->SetActive(false);
    }
    // Last, once this view's root is hidden or gone, so that the check sees the new state.
    ui.CheckIsHideScene();
}

// Close is virtual, so a subclass's override runs as part of this. The trace is emitted only if
// the view was ever asked to open.
void BaseView::Destroy() {
    bool wasLive = isLoad;
    EventObject::Destroy();
    DropLoader();
    Close(true);
    DestroyOwned();
    if (wasLive)
        Engine::EventTrace::Emit("view.destroy", [&] {
            return nlohmann::json{{"view", viewName}};
        });
}

Engine::Transform* BaseView::DetachToScene(Engine::Transform* t) {
    if (!t) return nullptr;
    t->SetParent(nullptr, false);
    // Destroying the root no longer reaches t, so it joins owned_ for DestroyOwned.
    OwnSceneObject(t->sceneObject());
    return t;
}

Engine::SceneObject* BaseView::OwnSceneObject(Engine::SceneObject* o) {
    if (o) owned_.emplace_back(o);
    return o;
}

void BaseView::DestroyOwned() {
    // Objects that went earlier read as null and are skipped. Clearing the list makes a second
    // call harmless.
    for (Engine::Ref<Engine::SceneObject>& ref : owned_)
        if (Engine::SceneObject* o = ref.Get()) {
            // Gone at the end of the frame, as the root; until then it neither ticks nor draws.
            o->SetActive(false);
            Engine::Destroy(o);
        }
    owned_.clear();
}

Engine::Transform* BaseView::GetChild(const std::string& name) const {
    // The exception never leaves this method: with no root the caller gets null and a trace line.
    try {
        if (!transform) throw std::runtime_error(viewName + " has no root to look up " + name);
        return transform->Find(name);
    } catch (const std::exception& e) {
        Trace::Log(e.what());
        return nullptr;
    }
}

Engine::Transform* BaseView::RequireChild(const std::string& name) const {
    Engine::Transform* child = GetChild(name);
    if (!child)
        Engine::Log::Error("view " + viewName + ": its layout has no child \"" + name + "\"");
    return child;
}

}  // namespace Game::Main::View
