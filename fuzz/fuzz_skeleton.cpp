// Feeds arbitrary bytes to the skeleton data parser. What it accepts must only point at bones and
// slots that exist, with keys in time order; the skeleton is then shown, every animation played
// and queued behind another, and a copy of it run too.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonData.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace {

using Engine::SkeletonData;

// Animations played per input; enough for queues of different ones, few enough to stay fast.
constexpr std::size_t kMaxAnimations = 6;

template <class Key>
bool InTimeOrder(const std::vector<Key>& keys) {
    return std::is_sorted(keys.begin(), keys.end(),
                          [](const Key& a, const Key& b) { return a.time < b.time; });
}

void CheckAccepted(const SkeletonData& data) {
    const int bones = static_cast<int>(data.bones.size());
    const int slots = static_cast<int>(data.slots.size());
    for (int i = 0; i < bones; ++i) {
        FUZZ_REQUIRE(data.bones[i].parent >= -1 && data.bones[i].parent < i);
        FUZZ_REQUIRE(data.FindBone(data.bones[i].name) == i);
    }
    const int names = static_cast<int>(data.attachmentNames.size());
    for (const auto& slot : data.slots)
        FUZZ_REQUIRE(slot.bone >= 0 && slot.bone < bones && slot.attachmentIndex >= -1 &&
                     slot.attachmentIndex < names);
    for (const auto& anim : data.animations) {
        for (const auto& t : anim.boneTimelines)
            FUZZ_REQUIRE(t.bone >= 0 && t.bone < bones && InTimeOrder(t.keys));
        for (const auto& t : anim.attachmentTimelines) {
            FUZZ_REQUIRE(t.slot >= 0 && t.slot < slots && InTimeOrder(t.keys));
            for (const auto& k : t.keys)
                FUZZ_REQUIRE(k.index >= -1 && k.index < names);
        }
        for (const auto& t : anim.colorTimelines) {
            FUZZ_REQUIRE(t.slot >= 0 && t.slot < slots && InTimeOrder(t.keys));
            for (const auto& k : t.keys)
                FUZZ_REQUIRE(k.color.a >= 0.0f && k.color.a <= 1.0f);
        }
        // Never negative: a given one below 0 is refused, and the last key time counts from 0.
        FUZZ_REQUIRE(anim.duration >= 0.0f);
    }
}

std::shared_ptr<const Engine::Sprite> Resolve(std::string_view name) {
    static const auto sprite = [] {
        auto s = std::make_shared<Engine::Sprite>();
        s->texture = Engine::Texture::FromRgba(2, 2, std::vector<std::uint8_t>(16, 255));
        s->rect = {0, 0, 2, 2};
        return s;
    }();
    return name.size() % 2 == 0 ? sprite : nullptr;  // some found, some missing
}

void CheckShown(const Engine::SkeletonAnimation& shown, const SkeletonData& data) {
    for (const auto& bone : data.bones)
        FUZZ_REQUIRE(shown.FindBone(bone.name) != nullptr);
    for (const auto& slot : data.slots)
        FUZZ_REQUIRE(shown.FindSlot(slot.name) != nullptr);
    FUZZ_REQUIRE(shown.skeleton().bones().size() == data.bones.size());
    FUZZ_REQUIRE(shown.skeleton().attachments().size() == data.slots.size());
    FUZZ_REQUIRE(shown.skeleton().colors().size() == data.slots.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::LogCounter::Get();  // quiet
    std::string error;
    std::shared_ptr<SkeletonData> parsed =
        SkeletonData::Parse(FuzzSupport::AsText(data, size), error);
    if (!parsed) {
        FUZZ_REQUIRE(!error.empty());
        return 0;
    }
    CheckAccepted(*parsed);

    Engine::Scene scene;
    Engine::FrameLoop loop(scene);
    Engine::SceneObject* host = Engine::SceneObject::Create("Skeleton");
    auto* shown = host->AddComponent<Engine::SkeletonAnimation>();
    shown->SetSkeleton(parsed, Resolve);
    CheckShown(*shown, *parsed);

    const auto& anims = parsed->animations;
    const std::size_t count = std::min(anims.size(), kMaxAnimations);
    for (std::size_t i = 0; i < count; ++i) {
        FUZZ_REQUIRE(shown->SetAnimation(anims[i].name, i % 2 == 0));
        const auto& next = anims[(i + 1) % anims.size()];
        FUZZ_REQUIRE(shown->AddAnimation(next.name, i % 3 == 0, 0.05f * static_cast<float>(i)));
        for (int frame = 0; frame < 8; ++frame)
            loop.Step(1.0 / 60.0);
        loop.Step(0.25);
    }
    // A queued animation on an empty track waits with its first frame.
    if (count > 0) {
        Engine::SceneObject* other = Engine::SceneObject::Create("Waiting");
        auto* waiting = other->AddComponent<Engine::SkeletonAnimation>();
        waiting->SetSkeleton(parsed, Resolve);
        FUZZ_REQUIRE(waiting->AddAnimation(anims[0].name, false, 0.1f));
        loop.Step(1.0 / 60.0);
    }

    Engine::SceneObject* copy = Engine::SceneObject::Instantiate(*host);
    FUZZ_REQUIRE(copy != nullptr);
    auto* copied = copy->GetComponent<Engine::SkeletonAnimation>();
    FUZZ_REQUIRE(copied != nullptr);
    CheckShown(*copied, *parsed);
    loop.Step(1.0 / 60.0);
    // Showing it again replaces what the first build made.
    shown->SetSkeleton(parsed, Resolve);
    CheckShown(*shown, *parsed);
    loop.Step(1.0 / 60.0);
    return 0;
}
