/*
 * Attaches a numbered animation set to a background object and fills it with one component per
 * animated part. Attach picks the set's class from a table by kind and number, adds it and runs
 * its Init, which looks up the child "Anim". Build needs that lookup done first: it finds each
 * row's target below "Anim", and AddRow hands the row's values to the matching typed adder. Those
 * adders share Add, which records the new component in anims_. IsPlaying and InitAnim walk that
 * list, so a component made any other way is not switched with the rest.
 */
#include "views/anim/ViewAnim.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "platform/device/Log.h"
#include "views/anim/AnimSets.h"

namespace Game::Main::View::Anim {

using Engine::Log;
using Engine::SceneObject;
using Engine::Transform;

namespace {

// Gives every set class the same plain function signature, so that classes can sit in a table and
// be picked by number at run time.
template <class T>
ViewAnim* AddSet(SceneObject* background) {
    return background->AddComponent<T>();
}

using SetAdder = ViewAnim* (*)(SceneObject*);
// Position is the set number minus one, so the order here decides which class a number gets.
constexpr SetAdder kMusicSets[] = {&AddSet<MusicAnim1>, &AddSet<MusicAnim2>, &AddSet<MusicAnim3>,
                                   &AddSet<MusicAnim4>, &AddSet<MusicAnim5>, &AddSet<MusicAnim6>};
constexpr SetAdder kSoundSets[] = {&AddSet<SoundAnim1>, &AddSet<SoundAnim2>, &AddSet<SoundAnim3>,
                                   &AddSet<SoundAnim4>, &AddSet<SoundAnim5>, &AddSet<SoundAnim6>};
// Taken from the music table alone but used as the limit for both kinds, so the two tables must
// stay equally long.
constexpr int kSetCount = static_cast<int>(std::size(kMusicSets));

const char* KindName(AnimSetKind kind) {
    switch (kind) {
        case AnimSetKind::Music:
            return "music";
        case AnimSetKind::Sound:
            return "sound";
    }
    // Reached only by a value outside the enumerators, such as a cast integer; Attach still needs
    // a printable name for its warning then.
    return "unknown";
}

}  // namespace

// The null test has to come first, because the second warning reads the background's name. Past
// both tests the table index is in range: number 1 uses entry 0 and number 6 entry 5.
ViewAnim* ViewAnim::Attach(SceneObject* background, Kind kind, int number) {
    const std::string what = std::string(KindName(kind)) + " set " + std::to_string(number);
    if (!background) {
        Log::Warning("ViewAnim: no background object for the " + what + "; nothing attached");
        return nullptr;
    }
    // Without this test an unknown kind would fall into the sound branch of the choice below.
    bool known = kind == Kind::Music || kind == Kind::Sound;
    if (!known || number < 1 || number > kSetCount) {
        Log::Warning("ViewAnim: there is no " + what +
                     " (sets are numbered 1 to 6); nothing attached to \"" + background->name() +
                     "\"");
        return nullptr;
    }
    const SetAdder* adders = kind == Kind::Music ? kMusicSets : kSoundSets;
    ViewAnim* set = adders[number - 1](background);
    // Init is virtual, so this runs the override of the set just added. It comes after
    // AddComponent because it needs transform() of the object the set sits on.
    set->Init();
    return set;
}

// A missing "Anim" leaves animTrans_ null without a word here; Build is where it gets logged.
void ViewAnim::Init() {
    animTrans_ = transform()->Find("Anim");
}

// Entries whose reference no longer yields a component are skipped, not removed, so the list keeps
// its order and length.
void ViewAnim::IsPlaying(bool val) {
    for (const auto& anim : anims_)
        if (BaseAnimObject* a = anim.Get()) a->IsPlaying(val);
}

void ViewAnim::InitAnim() {
    for (const auto& anim : anims_)
        if (BaseAnimObject* a = anim.Get()) a->InitAnim();
}

// Exchanges the stored references through the clone's map. A copy that kept the old ones would go
// on switching the parts of the object it was copied from.
void ViewAnim::RemapReferences(const Engine::CloneMap& map) {
    animTrans_ = map.Remap(animTrans_);
    for (auto& anim : anims_)
        anim = map.Remap(anim);
}

// The template is defined in this source file, so other files cannot instantiate it; set classes
// elsewhere go through the typed adders. A null result means that nothing was added to the object
// or to anims_.
template <class T>
T* ViewAnim::Add(Transform* trans) {
    if (!trans || !trans->sceneObject()) return nullptr;
    T* anim = trans->sceneObject()->AddComponent<T>();
    anims_.emplace_back(anim);
    return anim;
}

ClockAnimObject* ViewAnim::AddClockAnimObject(Transform* trans) {
    return Add<ClockAnimObject>(trans);
}

// As in the adders below, the fields are written after AddComponent has returned, so the
// component's constructor sees only its defaults.
LoopMoveAnimObject* ViewAnim::AddLoopMoveAnimObject(Transform* trans, LoopMoveAnimObject::Type type,
                                                    float speed, float startX, float endX,
                                                    float gapX) {
    auto* anim = Add<LoopMoveAnimObject>(trans);
    if (!anim) return nullptr;
    anim->type = type;
    anim->speed = speed;
    anim->startX = startX;
    anim->endX = endX;
    anim->gapX = gapX;
    return anim;
}

RotateAnimObject* ViewAnim::AddRotateAnimObject(Transform* trans, float speed, float rotateAngle,
                                                bool isLeft, RotateAnimObject::Type type) {
    auto* anim = Add<RotateAnimObject>(trans);
    if (!anim) return nullptr;
    anim->speed = speed;
    anim->rotateAngle = rotateAngle;
    anim->isLeft = isLeft;
    anim->type = type;
    return anim;
}

FloatAnimObject* ViewAnim::AddFloatAnimObject(Transform* trans, float speed, float range,
                                              FloatAnimObject::Direction dir) {
    auto* anim = Add<FloatAnimObject>(trans);
    if (!anim) return nullptr;
    anim->speed = speed;
    anim->range = range;
    anim->dir = dir;
    return anim;
}

// speed is in units per second and carries no direction; isMoveUp gives the first one. The limits
// are stored as passed, without checking that minY is below maxY.
VerticalMoveAnimObject* ViewAnim::AddVerticalMoveAnimObject(Transform* trans, float speed,
                                                            float minY, float maxY, bool isMoveUp,
                                                            VerticalMoveAnimObject::Type type) {
    auto* anim = Add<VerticalMoveAnimObject>(trans);
    if (!anim) return nullptr;
    anim->speed = speed;
    anim->minY = minY;
    anim->maxY = maxY;
    anim->isMoveUp = isMoveUp;
    anim->type = type;
    return anim;
}

HorizontalMoveAnimObject* ViewAnim::AddHorizontalMoveAnimObject(
    Transform* trans, float speed, float minX, float maxX, bool isMoveLeft,
    HorizontalMoveAnimObject::Type type) {
    auto* anim = Add<HorizontalMoveAnimObject>(trans);
    if (!anim) return nullptr;
    anim->speed = speed;
    anim->minX = minX;
    anim->maxX = maxX;
    anim->isMoveLeft = isMoveLeft;
    anim->type = type;
    return anim;
}

// originalScale comes before speed here, unlike the other adders, where speed is the first number.
// The compiler does not notice swapped floats.
ScaleAnimObject* ViewAnim::AddScaleAnimObject(Transform* trans, float originalScale, float speed,
                                              float range, ScaleAnimObject::Type type) {
    auto* anim = Add<ScaleAnimObject>(trans);
    if (!anim) return nullptr;
    anim->originalScale = originalScale;
    anim->speed = speed;
    anim->range = range;
    anim->type = type;
    return anim;
}

// Turns the variant into a call of the adder for the row type it holds. Null results are ignored,
// since Build passes only targets it has found.
void ViewAnim::AddRow(Transform* trans, const AnimParams& params) {
    std::visit(
        [&](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            // The branches have to be if constexpr: each names fields of its own row type, and a
            // plain if would have to compile all of them for every type.
            if constexpr (std::is_same_v<P, ClockRow>) {
                AddClockAnimObject(trans);
            } else if constexpr (std::is_same_v<P, FloatRow>) {
                AddFloatAnimObject(trans, p.speed, p.range, p.dir);
            } else if constexpr (std::is_same_v<P, HorizontalMoveRow>) {
                AddHorizontalMoveAnimObject(trans, p.speed, p.minX, p.maxX, p.isMoveLeft, p.type);
            } else if constexpr (std::is_same_v<P, VerticalMoveRow>) {
                AddVerticalMoveAnimObject(trans, p.speed, p.minY, p.maxY, p.isMoveUp, p.type);
            } else if constexpr (std::is_same_v<P, LoopMoveRow>) {
                AddLoopMoveAnimObject(trans, p.type, p.speed, p.startX, p.endX, p.gapX);
            } else if constexpr (std::is_same_v<P, RotateRow>) {
                AddRotateAnimObject(trans, p.speed, p.rotateAngle, p.isLeft, p.type);
            } else {
                // A row type added to the variant without a branch above stops the build here
                // instead of being treated as a scale row.
                static_assert(std::is_same_v<P, ScaleRow>);
                AddScaleAnimObject(trans, p.originalScale, p.speed, p.range, p.type);
            }
        },
        params);
}

void ViewAnim::Build(const AnimSetTable& table) {
    const std::string set(table.name);
    Transform* root = animTrans_.Get();
    if (!root) {
        Log::Warning(set + ": \"" + sceneObject()->name() +
                     "\" has no child \"Anim\"; nothing of it is animated");
        return;
    }
    // One line per missing path, however many rows name it.
    std::vector<std::string> reported;
    // Keeps the paths already logged for this one call. Two rows naming the same absent part give
    // one warning, and both are skipped.
    auto reportMissing = [&](std::string path) {
        if (std::find(reported.begin(), reported.end(), path) != reported.end()) return;
        Log::Warning(set + ": no object \"Anim/" + path + "\" in the scene; it is not animated");
        reported.push_back(std::move(path));
    };
    for (const AnimRow& row : table.rows) {
        Transform* target = root->Find(row.path);
        if (!target) {
            reportMissing(std::string(row.path));
            continue;
        }
        // A clock needs its hands as children, so each absent one is reported by its own path.
        // This only logs: the row still goes on to AddRow.
        if (std::holds_alternative<ClockRow>(row.params)) {
            for (std::string_view hand : ClockAnimObject::kHandNames)
                if (!target->Find(hand))
                    reportMissing(std::string(row.path) + "/" + std::string(hand));
        }
        if (!row.eachChild) {
            AddRow(target, row.params);
            continue;
        }
        // The component goes on each direct child and not on the target itself; a target without
        // children gets nothing, and nothing is logged.
        for (int i = 0; i < target->childCount(); ++i)
            AddRow(target->GetChild(i), row.params);
    }
}

}  // namespace Game::Main::View::Anim
