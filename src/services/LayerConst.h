#pragma once

namespace Game::Const {

// The layers the views share.
class LayerConst {
  public:
    static constexpr int DEFAULT = 0;
    static constexpr int UI = 5;
    // Everything a finger can hit in the scene; touch queries use the mask 1 << 8 = 256.
    static constexpr int TOUCH_ITEM = 8;
};

}  // namespace Game::Const
