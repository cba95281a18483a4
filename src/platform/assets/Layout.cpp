/*
 * Turns a layout's JSON into scene objects by recursive descent. For each node the plain fields
 * are read and checked first; only then is the object created, placed, given its components and,
 * last, its children. The first bad value stops the walk, and the failure travels up as false or
 * null without any level undoing its own work. Build alone cleans up, by destroying the inactive
 * holder that the whole partial tree hangs under. The context goes along through every call,
 * carrying the JSON path for log lines and the fix-ups, which run only once the tree is complete.
 */
#include "platform/assets/Layout.h"

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/LayoutSettings.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
namespace {

using json = nlohmann::json;

// The line is logged at the context's current path, so call this while the Scope of the faulty
// element is still open. Outside any scope it reads "(top)".
bool Fail(LayoutContext& ctx, std::string_view message) {
    ctx.Report(LogLevel::Error, ctx.path(), message);
    return false;
}

// An optional member that must be of one JSON kind when present.
bool FindOptional(LayoutSettings& in, std::string_view key, json::value_t kind,
                  std::string_view expected, const json*& out) {
    // An absent key also succeeds, with `out` null, so callers must test the pointer as well as
    // the result.
    out = in.Find(key);
    if (out && out->type() != kind) return in.context().WrongType(key, expected);
    return true;
}

// Rect and transform values, all read before the object exists.
struct Placement {
    // Points into the parsed JSON and is valid only as long as that document. Being non-null is
    // also what gives the object a RectTransform.
    const json* rect = nullptr;
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, sizeDelta{100, 100};
    Vec2 anchoredPosition;
    // Kept apart from the value because an explicit [0, 0] must still override the transform's x
    // and y, while an absent key must not.
    bool hasAnchoredPosition = false;
    Vec3 position, rotation, scale = Vec3::One();
};

bool ReadPlacement(LayoutSettings& in, Placement& p) {
    LayoutContext& ctx = in.context();
    const json* transform = nullptr;
    if (!FindOptional(in, "rect", json::value_t::object, "an object", p.rect) ||
        !FindOptional(in, "transform", json::value_t::object, "an object", transform))
        return false;
    if (p.rect) {
        // Ends with this block, so that a later fault is reported under "transform" and not under
        // "rect.transform".
        LayoutContext::Scope scope(ctx, "rect");
        LayoutSettings r(*p.rect, ctx);
        p.hasAnchoredPosition = r.Has("anchoredPosition");
        if (!r.Read("anchorMin", p.anchorMin) || !r.Read("anchorMax", p.anchorMax) ||
            !r.Read("pivot", p.pivot) || !r.Read("sizeDelta", p.sizeDelta) ||
            !r.Read("anchoredPosition", p.anchoredPosition))
            return false;
    }
    if (!transform) return true;
    LayoutContext::Scope scope(ctx, "transform");
    LayoutSettings t(*transform, ctx);
    return t.Read("position", p.position) && t.Read("rotation", p.rotation) &&
           t.Read("scale", p.scale);
}

// The rect's geometry first, so the position lands in the final rectangle; an anchored position
// given in the rect then wins over the transform's x and y.
void ApplyPlacement(SceneObject& o, const Placement& p) {
    // Null for an object created without a rect, which then takes only the three transform values.
    auto* rt = dynamic_cast<RectTransform*>(o.transform());
    if (rt) {
        rt->SetAnchors(p.anchorMin, p.anchorMax);
        rt->SetPivot(p.pivot);
        rt->SetSizeDelta(p.sizeDelta);
    }
    o.transform()->SetLocalPosition(p.position);
    o.transform()->SetLocalEulerAngles(p.rotation);
    o.transform()->SetLocalScale(p.scale);
    if (rt && p.hasAnchoredPosition) rt->SetAnchoredPosition(p.anchoredPosition);
}

bool RunFactory(const ComponentRegistry::Factory& factory, const std::string& type, SceneObject& o,
                const json& settings, LayoutContext& ctx) {
    // Tells a silent failure from an explained one: if the count is 3 here and still 3 after the
    // factory returns false, nothing was logged and the general line below is added.
    int before = ctx.problemCount();
    bool ok = false;
    try {
        ok = factory(o, settings, ctx);
    } catch (const std::exception& e) {
        // An app factory that misreads its settings must not take the whole load down.
        return Fail(ctx, "component \"" + type + "\" failed: " + e.what());
    }
    // Every failure gets its line, even from a factory that forgot to say why.
    if (!ok && ctx.problemCount() == before)
        Fail(ctx, "component \"" + type + "\" could not be set up");
    return ok;
}

bool AddComponent(SceneObject& o, const json& entry, LayoutContext& ctx) {
    if (!entry.is_object()) return Fail(ctx, "expected an object");
    LayoutSettings in(entry, ctx);
    std::string type;
    // Read succeeds on a missing key and leaves the value alone, so a required key needs its own
    // check first.
    if (!in.Has("type")) return ctx.WrongType("type", "a string");
    if (!in.Read("type", type)) return false;
    const ComponentRegistry::Factory* factory = ctx.components().Find(type);
    if (!factory) {
        ctx.ReportUnknownComponent(type);
        // Success on purpose: the object is built without this component, and the rest of the
        // layout continues.
        return true;
    }
    // The whole entry serves as the settings, so the factory sees the "type" key among them too.
    return RunFactory(*factory, type, o, entry, ctx);
}

SceneObject* BuildObject(const json& node, Transform& parent, int level, LayoutContext& ctx);

// Walks an optional array member, each element in its own path scope.
template <class F>
bool ForEach(LayoutSettings& in, std::string_view key, F&& each) {
    const json* list = nullptr;
    if (!FindOptional(in, key, json::value_t::array, "an array", list)) return false;
    if (!list) return true;
    LayoutContext::Scope scope(in.context(), key);
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Opened inside the key's scope, so element 2 of "children" reads "children[2]". It closes
        // after each pass, which cuts the path back to "children" before the next index is added.
        LayoutContext::Scope item(in.context(), i);
        if (!each((*list)[i])) return false;
    }
    return true;
}

// Everything about one object but its components and children, checked before it exists.
struct ObjectFields {
    std::string name;
    bool active = true;
    int layer = 0;
    Placement placement;
};

bool ReadObject(const json& node, int level, LayoutContext& ctx, ObjectFields& out) {
    if (!node.is_object()) return Fail(ctx, "expected an object");
    // The top object is level 1, so with a limit of 64 an object at level 64 is built and one at
    // level 65 fails. Checking before any child is visited also bounds the recursion.
    if (level > Layout::kMaxDepth)
        return Fail(ctx, "nesting deeper than " + std::to_string(Layout::kMaxDepth));
    LayoutSettings in(node, ctx);
    if (!in.Has("name")) return ctx.WrongType("name", "a string");
    // The chain stops at the first failed read, so later fields are neither read nor reported.
    return in.Read("name", out.name) && in.Read("active", out.active) &&
           in.ReadInRange("layer", 0, 31, out.layer) && ReadPlacement(in, out.placement);
}

SceneObject* BuildObject(const json& node, Transform& parent, int level, LayoutContext& ctx) {
    ObjectFields fields;
    // No object exists yet at this point, so a node with bad fields leaves nothing of its own
    // behind.
    if (!ReadObject(node, level, ctx, fields)) return nullptr;
    const Placement& placement = fields.placement;
    // The kind of transform is chosen at creation, which is why the rect has to be read
    // beforehand.
    SceneObject* o = placement.rect ? SceneObject::CreateWith<RectTransform>(fields.name, &parent)
                                    : SceneObject::Create(fields.name, &parent);
    o->SetActive(fields.active);
    o->SetLayer(fields.layer);
    ApplyPlacement(*o, placement);
    LayoutSettings in(node, ctx);
    // Components are added once name, layer and placement are set, so factories see the final
    // values. Children follow only if every component succeeded.
    bool ok = ForEach(in, "components",
                      [&](const json& entry) { return AddComponent(*o, entry, ctx); }) &&
              ForEach(in, "children", [&](const json& child) {
                  return BuildObject(child, *o->transform(), level + 1, ctx) != nullptr;
              });
    // On failure the object stays under its parent; Build destroys it together with the holder.
    return ok ? o : nullptr;
}

}  // namespace

std::unique_ptr<LayoutAsset> Layout::Build(std::string_view text, LayoutContext& ctx) {
    // The temporary document lives until the inner Build returns, so references into its JSON also
    // hold while the fix-ups run.
    return Build(JsonDocument::Parse(text), ctx);
}

std::unique_ptr<LayoutAsset> Layout::Build(const JsonDocument& json, LayoutContext& ctx) {
    if (!json.ok()) {
        Fail(ctx, "not valid JSON: " + json.error);
        return nullptr;
    }
    // The parameter hides the `json` alias in this function, hence the full type name.
    const nlohmann::json& root = json.root;
    if (!Scene::Current()) {
        Fail(ctx, "there is no scene to build the layout in");
        return nullptr;
    }
    // Inactive before anything is put under it, so no template component is ever enabled.
    SceneObject* holder = SceneObject::Create("Layout " + ctx.source());
    holder->SetActive(false);
    if (!BuildObject(root, *holder->transform(), 1, ctx)) {
        ctx.ReportMissingSpriteCounts();
        // These wait for a finished tree that will now never exist, and they may refer to objects
        // that the next line destroys.
        ctx.DropFixups();
        DestroyImmediate(holder);
        return nullptr;
    }
    // Runs before the sprite counts because a fix-up receives the context and may itself look up
    // sprites that turn out to be missing. Problems found here are logged but do not fail the
    // build.
    ctx.RunFixups();
    ctx.ReportMissingSpriteCounts();
    return std::make_unique<LayoutAsset>(holder);
}

}  // namespace Engine
