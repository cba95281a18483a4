#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/scene/Component.h"

namespace Engine {

// Plays named states (clips) on its object and on children found by slash path. A state plays
// once (holding its last frame) or loops, as its clip says. The app plays the state "Anim".
class AnimationPlayer : public ComponentT<AnimationPlayer> {
  public:
    using SpriteResolver = std::function<std::shared_ptr<const Sprite>(std::string_view)>;
    static constexpr const char* kDefaultState = "Anim";

    // Played whenever the component becomes active and enabled; empty plays nothing.
    std::string playOnEnable;

    void SetClips(std::vector<AnimationClip> clips);
    // Looks up every sprite key once; a name it cannot find is logged and shows no swap.
    void ResolveSprites(const SpriteResolver& resolve);
    const AnimationClip* FindClip(std::string_view name) const;

    // Starts a state from its beginning, replacing the one playing; an unknown name is logged
    // and changes nothing.
    bool Play(std::string_view name);
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    // The state last played (still named after a once state has ended); empty before any.
    const std::string& currentState() const { return state_; }
    // Progress through the state: 0 at its start, 1 once a once-state has ended.
    float normalizedTime() const;

  protected:
    void OnEnabled() override;
    void Tick() override;

  private:
    void Apply() const;
    void ApplyTrack(const ClipTrack& track, float t) const;

    std::vector<AnimationClip> clips_;
    std::string state_;
    int clip_ = -1;
    float time_ = 0.0f;
    bool playing_ = false;
};

}  // namespace Engine
