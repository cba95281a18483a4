/*
 * Lets a layout create an animation player from JSON: the registry holds a factory that adds the
 * component, reads its settings, parses the clips and then looks up their sprites.
 */
#include "platform/anim/AnimComponents.h"

#include <string>

#include "platform/anim/AnimationPlayer.h"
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

}  // namespace

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Register("AnimationPlayer", AddAnimationPlayer);
}

}  // namespace Engine
