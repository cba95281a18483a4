#pragma once

#include "platform/scene/Component.h"

namespace Game::Main::View::Anim {

// Base of the background-scene animations. The cyclic ones (float, rock, pulse) run in 2-second
// cycles and, switched off, finish the running cycle before they rest; the movers stop on the
// spot; the clock ignores the switch.
class BaseAnimObject : public Engine::Component {
  public:
    // The cycle length of the cyclic animations, in seconds.
    static constexpr float kCycle = 2.0f;

    // Switching on starts at once; switching off is seen by the cyclic ones at the cycle's end.
    void IsPlaying(bool val);
    // Back to rest, switched off; subclasses also put their object into its rest pose.
    virtual void InitAnim();

    bool isPlaying() const { return isPlaying_; }
    bool curLoopPlaying() const { return curLoopPlaying_; }

  protected:
    bool isPlaying_ = false;
    // The cyclic animations run while this holds; it takes isPlaying_ at each cycle's end.
    bool curLoopPlaying_ = false;
};

}  // namespace Game::Main::View::Anim
