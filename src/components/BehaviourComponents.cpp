/*
 * Builds behaviour components from the JSON settings of a layout. RegisterBehaviourComponents ties
 * each type name to a factory, which the registry can then call with the scene object, the
 * settings and the layout context. A factory adds its component first and then reads the settings
 * straight into the component's fields, returning whether that worked. The reads are joined with
 * &&, so the first failure skips the rest and leaves the component on the object with what was
 * read so far.
 */
#include "components/BehaviourComponents.h"

#include <string>

#include "components/BlinkObject.h"
#include "components/BreathObject.h"
#include "components/ButtonObject.h"
#include "components/DragObject.h"
#include "components/FloatObject.h"
#include "components/FoodObject.h"
#include "components/FrameAnimation.h"
#include "components/HorizontalMoveObject.h"
#include "components/Line.h"
#include "components/LocalMoveObject.h"
#include "components/RotateObject.h"
#include "components/VerticalMoveObject.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/LayoutContext.h"
#include "platform/assets/LayoutSettings.h"
#include "platform/scene/SceneObject.h"

namespace BasicScript::Component {

namespace {

using json = nlohmann::json;
using Engine::LayoutContext;
using Engine::LayoutSettings;
using Engine::SceneObject;

// Makes a factory for components without settings. It ignores the JSON and reports success, so
// keys written for such a component have no effect here.
template <class T>
Engine::ComponentRegistry::Factory Plain() {
    return [](SceneObject& o, const json&, LayoutContext&) {
        o.AddComponent<T>();
        return true;
    };
}

bool AddBreath(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* c = o.AddComponent<BreathObject>();
    LayoutSettings in(s, ctx);
    using T = BreathObject::Type;
    // The layout key is "breathType" while the field is plain type. The table lists the accepted
    // spellings, so a new enum value needs a pair here before layouts can use it.
    return in.ReadChoice<T>("breathType", {{"Sprite", T::Sprite}, {"UIImage", T::UIImage}},
                            c->type) &&
           in.Read("isRandom", c->isRandom) && in.Read("delayTime", c->delayTime) &&
           in.Read("intervalTime", c->intervalTime) && in.Read("minAlpha", c->minAlpha) &&
           in.Read("maxAlpha", c->maxAlpha) && in.Read("minResetTime", c->minResetTime) &&
           in.Read("maxResetTime", c->maxResetTime) && in.Read("speed", c->speed);
}

bool AddButton(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* c = o.AddComponent<ButtonObject>();
    LayoutSettings in(s, ctx);
    return in.Read("zoomInScaleX", c->zoomInScaleX) && in.Read("zoomInScaleY", c->zoomInScaleY) &&
           in.Read("zoomOutScaleX", c->zoomOutScaleX) && in.Read("zoomOutScaleY", c->zoomOutScaleY);
}

bool AddFloat(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* c = o.AddComponent<FloatObject>();
    LayoutSettings in(s, ctx);
    using T = FloatObject::FloatType;
    // FloatType values are matched by the names in this table, before the numbers are read.
    return in.ReadChoice<T>("floatType", {{"Normal", T::Normal}, {"Sine", T::Sine}},
                            c->floatType) &&
           in.Read("height", c->height) && in.Read("speed", c->speed);
}

// Each entry of "frames" is a sprite reference; one that does not resolve is kept as an empty
// frame (the context reports it) so the frame numbers stay as the layout wrote them.
bool ReadFrames(const json& s, LayoutContext& ctx, FrameAnimation& anim) {
    LayoutSettings in(s, ctx);
    const json* frames = in.Find("frames");
    // Leaving out "frames" is allowed and adds no sprites.
    if (!frames) return true;
    if (!frames->is_array()) return ctx.WrongType("frames", "a list of sprite names");
    // This scope and the one per item add "frames" and the index to the context's path, so a
    // report names the exact frame.
    LayoutContext::Scope scope(ctx, "frames");
    for (std::size_t i = 0; i < frames->size(); ++i) {
        LayoutContext::Scope item(ctx, i);
        const json& f = (*frames)[i];
        // An entry of the wrong type fails the whole component, unlike a name that doesn't
        // resolve. Frames before it have already been added.
        if (!f.is_string()) {
            ctx.Report(Engine::LogLevel::Error, ctx.path(), "expected a sprite name");
            return false;
        }
        // One push per entry keeps positions aligned: if the second of three names is not found,
        // the third is still frame 2, counted from zero.
        anim.assets.sprites.push_back(
            ctx.ResolveSprite(f.get_ref<const std::string&>(), ctx.path()));
    }
    return true;
}

bool AddFrameAnimation(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* c = o.AddComponent<FrameAnimation>();
    LayoutSettings in(s, ctx);
    // Frames come last, so no sprite is resolved once a simpler setting has failed.
    return in.Read("curFrame", c->curFrame) && in.Read("interval", c->interval) &&
           in.Read("isLoop", c->isLoop) && in.Read("isPlaying", c->isPlaying) &&
           ReadFrames(s, ctx, *c);
}

// Shared by the horizontal and vertical movers. T must have all eight fields under these names,
// and the limits of both axes are read whichever way it moves.
template <class T>
bool AddMover(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* c = o.AddComponent<T>();
    LayoutSettings in(s, ctx);
    return in.Read("speed", c->speed) && in.Read("randomSpeed", c->randomSpeed) &&
           in.Read("minSpeed", c->minSpeed) && in.Read("maxSpeed", c->maxSpeed) &&
           in.Read("minX", c->minX) && in.Read("maxX", c->maxX) && in.Read("minY", c->minY) &&
           in.Read("maxY", c->maxY);
}

bool AddLocalMove(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* c = o.AddComponent<LocalMoveObject>();
    LayoutSettings in(s, ctx);
    using T = LocalMoveObject::MoveType;
    // Only "X" and "Y" are listed, one axis per component.
    return in.ReadChoice<T>("moveType", {{"X", T::X}, {"Y", T::Y}}, c->moveType) &&
           in.Read("speed", c->speed) && in.Read("minVal", c->minVal) &&
           in.Read("maxVal", c->maxVal) && in.Read("timer", c->timer);
}

bool AddRotate(SceneObject& o, const json& s, LayoutContext& ctx) {
    auto* c = o.AddComponent<RotateObject>();
    LayoutSettings in(s, ctx);
    using T = RotateObject::RotateType;
    // As with breath, the key "rotateType" fills a field called type.
    return in.ReadChoice<T>("rotateType", {{"Normal", T::Normal}, {"Range", T::Range}}, c->type) &&
           in.Read("isLeft", c->isLeft) && in.Read("speed", c->speed) && in.Read("range", c->range);
}

}  // namespace

// The strings are the names layouts use, so renaming a class can leave them alone, but changing a
// string breaks layouts that contain it.
void RegisterBehaviourComponents(Engine::ComponentRegistry& registry) {
    registry.Register("BlinkObject", Plain<BlinkObject>());
    registry.Register("BreathObject", AddBreath);
    registry.Register("ButtonObject", AddButton);
    registry.Register("DragObject", Plain<DragObject>());
    registry.Register("FloatObject", AddFloat);
    registry.Register("FrameAnimation", AddFrameAnimation);
    registry.Register("HorizontalMoveObject", AddMover<HorizontalMoveObject>);
    registry.Register("VerticalMoveObject", AddMover<VerticalMoveObject>);
    registry.Register("LocalMoveObject", AddLocalMove);
    registry.Register("RotateObject", AddRotate);
    registry.Register("Line", Plain<Line>());
    registry.Register("FoodObject", Plain<FoodObject>());
}

}  // namespace BasicScript::Component
