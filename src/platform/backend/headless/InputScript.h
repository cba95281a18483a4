#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vec2.h"

namespace Engine {

// Scripted touches for headless runs, one event a line:
//   at T down|move|up|cancel FINGER X Y        X Y: screen fractions from the top left
//   at T down|move|up|cancel FINGER world X Y  a scene point in world units
//   at T key back
// T is engine time in seconds. Blank lines and lines starting with # are skipped.
class InputScript {
  public:
    enum class Action { Down, Move, Up, Cancel, Back };

    struct Event {
        double time = 0.0;
        Action action = Action::Down;
        int fingerId = -1;
        bool world = false;  // point is in world units, else screen fractions
        Vec2 point;
        int line = 0;
    };

    // On failure error is "FILE:LINE: reason" (or "FILE: reason" when FILE is no readable file).
    static std::optional<InputScript> Load(const std::string& path, std::string& error);
    static std::optional<InputScript> Parse(std::string_view text, const std::string& fileName,
                                            std::string& error);

    // Pushes every event up to engineTime not fed yet into the input feed. worldToScreen maps a
    // world point to pixels, origin bottom-left.
    void FeedUntil(double engineTime, const std::function<Vec2(Vec2 world)>& worldToScreen);

    const std::vector<Event>& events() const { return events_; }
    bool finished() const { return next_ == events_.size(); }

  private:
    std::string LineName(int line) const;
    std::optional<Vec2> ToPixels(const Event& e,
                                 const std::function<Vec2(Vec2 world)>& worldToScreen) const;
    Vec2 ClampToScreen(Vec2 pixels, int line) const;
    void Push(const Event& e, Vec2 pixels) const;

    std::string fileName_;
    std::vector<Event> events_;  // sorted by time, ties in file order
    size_t next_ = 0;
};

}  // namespace Engine
