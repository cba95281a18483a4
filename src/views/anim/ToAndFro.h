#pragma once

namespace Game::Main::View::Anim {

// One frame of a to-and-fro between lo and hi, shared by the horizontal and vertical movers:
// cur moves by step towards hi when rising, else towards lo, and stops exactly at the end it
// reaches. True when it reached that end, so the caller turns.
inline bool StepToAndFro(float& cur, float step, float lo, float hi, bool rising) {
    if (rising) {
        cur += step;
        if (cur < hi) return false;
        cur = hi;
        return true;
    }
    cur -= step;
    if (cur > lo) return false;
    cur = lo;
    return true;
}

}  // namespace Game::Main::View::Anim
