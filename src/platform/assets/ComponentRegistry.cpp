/*
 * Finds, by type name, the function that adds a component to an object and fills it from JSON.
 * Shared creates the registry on its first call and registers the engine's factories before
 * handing it out. A factory with settings adds its component first, then reads key by key and
 * stops at the first read that fails. When it returns false the component stays on the object,
 * perhaps half configured, so the caller has to discard the object.
 */
#include "platform/assets/ComponentRegistry.h"

#include "platform/fx/FxComponents.h"

#include "platform/assets/LayoutContext.h"
#include "platform/assets/LayoutSettings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollArea.h"
#include "platform/ui/UIImage.h"

namespace Engine {

ComponentRegistry& ComponentRegistry::Shared() {
    static ComponentRegistry* shared = [] {
        auto* r = new ComponentRegistry();  // never destroyed: layouts may be built at exit
        RegisterEngineComponents(*r);
        return r;
    }();
    return *shared;
}

void ComponentRegistry::Register(std::string typeName, Factory factory) {
    factories_.insert_or_assign(std::move(typeName), std::move(factory));
}

// The map's std::less<> allows a lookup by string_view without making a std::string. The pointer
// stays valid through later registrations, since map nodes do not move, but registering the same
// name again changes the factory it points to.
const ComponentRegistry::Factory* ComponentRegistry::Find(std::string_view typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : &it->second;
}

namespace {

using json = nlohmann::json;

bool AddSpriteRenderer(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* r = o.AddComponent<SpriteRenderer>();
    LayoutSettings in(s, ctx);
    std::shared_ptr<const Sprite> sprite;
    // Colour and blend start from the component's own values, because a missing key leaves the
    // variable as it was.
    Color color = r->color();
    BlendMode blend = r->blend();
    if (!in.ReadSprite("sprite", sprite) || !in.Read("color", color) ||
        !in.ReadChoice<BlendMode>(
            "blend", {{"alpha", BlendMode::Alpha}, {"additive", BlendMode::Additive}}, blend))
        return false;
    // Reached only when every read has succeeded, so a bad value leaves the renderer as it was
    // created.
    r->SetSprite(std::move(sprite));
    r->SetColor(color);
    r->SetBlend(blend);
    return true;
}

bool AddBoxCollider(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* c = o.AddComponent<BoxCollider>();
    LayoutSettings in(s, ctx);
    // Read into a local because it has to go through SetEnabled, while size and offset are written
    // in place.
    bool enabled = c->enabled();
    if (!in.Read("size", c->size) || !in.Read("offset", c->offset) || !in.Read("enabled", enabled))
        return false;
    c->SetEnabled(enabled);
    return true;
}

bool AddUIImage(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* image = o.AddComponent<UIImage>();
    LayoutSettings in(s, ctx);
    return in.ReadSprite("sprite", image->sprite) && in.Read("color", image->color) &&
           in.Read("raycastTarget", image->raycastTarget);
}

bool AddAlphaGroup(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* group = o.AddComponent<AlphaGroup>();
    LayoutSettings in(s, ctx);
    return in.Read("alpha", group->alpha) && in.Read("blocksRaycasts", group->blocksRaycasts);
}

bool AddButton(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* button = o.AddComponent<Button>();
    return LayoutSettings(s, ctx).Read("interactable", button->interactable);
}

// The content is named by a path below the scroll area's object, which may not exist until the
// rest of the tree is built; a path that leads nowhere leaves the area without content.
void DeferContent(SceneObject& o, ScrollArea& area, std::string path, LayoutContext& ctx) {
    // This runs after the tree is built, so it holds Refs that can be tested for being gone, not
    // raw pointers. The JSON path is captured now, because the context's current path will have
    // moved on by then.
    ctx.Defer([owner = Ref<SceneObject>(&o), target = Ref<ScrollArea>(&area),
               path = std::move(path), where = ctx.PathTo("content")](LayoutContext& c) {
        if (!owner || !target) return;
        // An empty path finds nothing without a search and is reported like one that leads
        // nowhere.
        SceneObject* found = path.empty() ? nullptr : owner->FindChild(path);
        auto* rect = found ? dynamic_cast<RectTransform*>(found->transform()) : nullptr;
        if (!found)
            c.Report(LogLevel::Error, where, "no object \"" + path + "\" below this one");
        else if (!rect)
            c.Report(LogLevel::Error, where, "\"" + path + "\" has no rect transform");
        // After either error `rect` is null, so content is cleared and the layout still loads.
        target->content = rect;
    });
}

bool AddScrollArea(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* area = o.AddComponent<ScrollArea>();
    LayoutSettings in(s, ctx);
    using Movement = ScrollArea::MovementType;
    std::string content;
    bool ok = in.Read("content", content) && in.Read("horizontal", area->horizontal) &&
              in.Read("vertical", area->vertical) &&
              in.ReadChoice<Movement>("movementType",
                                      {{"unrestricted", Movement::Unrestricted},
                                       {"elastic", Movement::Elastic},
                                       {"clamped", Movement::Clamped}},
                                      area->movementType) &&
              in.Read("elasticity", area->elasticity) && in.Read("inertia", area->inertia) &&
              in.Read("decelerationRate", area->decelerationRate);
    // Has separates a given path from a missing key, which leaves content untouched and logs
    // nothing.
    if (ok && in.Has("content")) DeferContent(o, *area, std::move(content), ctx);
    return ok;
}

bool AddCamera(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* cam = o.AddComponent<Camera>();
    LayoutSettings in(s, ctx);
    // The reads run left to right: with a bad farClipPlane the first two values are already set,
    // and the mask and background colour are never read.
    return in.Read("orthographicSize", cam->orthographicSize) &&
           in.Read("nearClipPlane", cam->nearClipPlane) &&
           in.Read("farClipPlane", cam->farClipPlane) &&
           in.ReadMask("cullingMask", cam->cullingMask) &&
           in.Read("backgroundColor", cam->backgroundColor);
}

// For components without settings.
template <class T>
ComponentRegistry::Factory Plain() {
    // The settings are not looked at, so nothing in them can make this fail.
    return [](SceneObject& o, const json&, LayoutContext&) {
        o.AddComponent<T>();
        return true;
    };
}

}  // namespace

// These names are what layouts write in "type". Renaming one makes existing layouts lose that
// component, since an unknown type is logged and skipped, not treated as a failure.
void RegisterEngineComponents(ComponentRegistry& registry) {
    registry.Register("SpriteRenderer", AddSpriteRenderer);
    registry.Register("BoxCollider", AddBoxCollider);
    registry.Register("UIImage", AddUIImage);
    registry.Register("AlphaGroup", AddAlphaGroup);
    registry.Register("RectMask", Plain<RectMask>());
    registry.Register("Button", AddButton);
    registry.Register("ScrollArea", AddScrollArea);
    registry.Register("EventTrigger", Plain<EventTrigger>());
    registry.Register("Camera", AddCamera);
    RegisterFxComponents(registry);  // ParticleSystem, LineRenderer
}

}  // namespace Engine
