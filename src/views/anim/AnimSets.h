#pragma once

#include "views/anim/AnimRow.h"
#include "views/anim/ViewAnim.h"

namespace Game::Main::View::Anim {

// A set is its table: Init finds "Anim", then builds the rows of table number N of kind K.
template <class Derived, AnimSetKind K, int N>
class TableAnim : public Engine::ComponentT<Derived, ViewAnim> {
  public:
    void Init() override {
        ViewAnim::Init();
        if (const AnimSetTable* table = FindAnimSetTable(K, N)) this->Build(*table);
    }
};

// The six song backgrounds of the music activity.
class MusicAnim1 final : public TableAnim<MusicAnim1, AnimSetKind::Music, 1> {};
class MusicAnim2 final : public TableAnim<MusicAnim2, AnimSetKind::Music, 2> {};
class MusicAnim3 final : public TableAnim<MusicAnim3, AnimSetKind::Music, 3> {};
class MusicAnim4 final : public TableAnim<MusicAnim4, AnimSetKind::Music, 4> {};
class MusicAnim5 final : public TableAnim<MusicAnim5, AnimSetKind::Music, 5> {};
class MusicAnim6 final : public TableAnim<MusicAnim6, AnimSetKind::Music, 6> {};

// The six board backgrounds of the sound-effect activity.
class SoundAnim1 final : public TableAnim<SoundAnim1, AnimSetKind::Sound, 1> {};
class SoundAnim2 final : public TableAnim<SoundAnim2, AnimSetKind::Sound, 2> {};
class SoundAnim3 final : public TableAnim<SoundAnim3, AnimSetKind::Sound, 3> {};
class SoundAnim4 final : public TableAnim<SoundAnim4, AnimSetKind::Sound, 4> {};
class SoundAnim5 final : public TableAnim<SoundAnim5, AnimSetKind::Sound, 5> {};
class SoundAnim6 final : public TableAnim<SoundAnim6, AnimSetKind::Sound, 6> {};

}  // namespace Game::Main::View::Anim
