#include "platform/anim/AnimComponents.h"

#include <string>

#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonData.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/LayoutContext.h"
#include "platform/assets/LayoutSettings.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

namespace {

bool AddAnimationPlayer(SceneObject& o, const nlohmann::json& s, LayoutContext& ctx) {
    auto* player = o.AddComponent<AnimationPlayer>();
    LayoutSettings in(s, ctx);
    if (!in.Read("playOnEnable", player->playOnEnable)) return false;
    // Clips are optional; without them the player is added with none.
    if (const nlohmann::json* clips = in.Find("clips")) {
        std::string error;
        auto parsed = AnimationClip::FromJson(*clips, error);
        // Tests the message, not the result, because an empty clip list is valid.
        if (!error.empty()) {
            ctx.Report(LogLevel::Error, ctx.PathTo("clips"), error);
            return false;
        }
        // Must come before ResolveSprites, which fills in the keys of the clips the player already
        // holds.
        player->SetClips(std::move(parsed));
        std::string path = ctx.PathTo("clips");
        player->ResolveSprites([&](std::string_view ref) { return ctx.ResolveSprite(ref, path); });
    }
    // Layouts build inactive; a player added to a live object starts here instead.
    if (player->IsActiveAndEnabled() && !player->playOnEnable.empty())
        player->Play(player->playOnEnable);
    return true;
}

// A figure whose skeleton is missing or damaged is still added, empty, so the layout builds
// and the app's calls on it are refused with a line instead of finding no component.
bool AddSkeletonAnimation(SceneObject& o, const nlohmann::json& s, LayoutContext& ctx) {
    auto* anim = o.AddComponent<SkeletonAnimation>();
    LayoutSettings in(s, ctx);
    std::string ref;
    std::string animation;
    bool loop = true;
    if (!in.Read("skeleton", ref) || !in.Read("animation", animation) || !in.Read("loop", loop))
        return false;
    const std::string path = ctx.PathTo("skeleton");
    if (ref.empty()) {
        ctx.Report(LogLevel::Error, path, "no skeleton named; the figure is left empty");
        anim->SetSkeleton(nullptr, nullptr, ctx.source() + ": " + ctx.path());
        return true;
    }
    std::shared_ptr<const SkeletonData> data = ctx.ResolveSkeleton(ref, path);
    // Slot sprites are found as the layout's own are; a missing one is the figure's to report,
    // in one line with the rest it misses.
    anim->SetSkeleton(
        data,
        [&](std::string_view sprite) {
            return ctx.resolveSprite ? ctx.resolveSprite(sprite) : nullptr;
        },
        ctx.source() + ": " + ctx.path() + ": skeleton " + ref);
    if (data && !animation.empty()) anim->SetAnimation(animation, loop);
    return true;
}

}  // namespace

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Register("AnimationPlayer", AddAnimationPlayer);
    registry.Register("SkeletonAnimation", AddSkeletonAnimation);
}

}  // namespace Engine
