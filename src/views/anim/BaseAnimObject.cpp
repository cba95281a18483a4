/*
 * Switching on sets both flags, while switching off clears only isPlaying_ and leaves
 * curLoopPlaying_ for a subclass's Tick to take over.
 */
#include "views/anim/BaseAnimObject.h"

namespace Game::Main::View::Anim {

void BaseAnimObject::IsPlaying(bool val) {
    isPlaying_ = val;
    if (val) curLoopPlaying_ = true;
}

void BaseAnimObject::InitAnim() {
    isPlaying_ = false;
    curLoopPlaying_ = false;
}

}  // namespace Game::Main::View::Anim
