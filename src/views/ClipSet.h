#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/AsyncOperation.h"

namespace Game::Main::View {

// The sounds of one choice among several (a song of the keyboard, an instrument's notes, a
// board's sounds, the band's loops), of which only the chosen one is kept decoded: a choice is
// decoded on the audio cache's worker, started once every one of its clips is ready (or has
// failed: the audio service logs that clip once and the rest play), and only then are the
// other choices' clips freed. A choice made while another still decodes replaces it.
class ClipSet {
  public:
    // Plays choice i; runs on the main thread, from Choose or Poll.
    using Start = std::function<void(int choice)>;

    ClipSet() = default;
    ClipSet(std::vector<std::vector<std::string>> choices, Start start);

    // True when the choice was ready and has started; false while it decodes (Poll starts it)
    // or for a choice out of range (logged).
    bool Choose(int choice);
    // Starts the waiting choice in the frame its clips are ready; from the view's tick.
    void Poll();
    // The choice still decoding, -1 when none waits.
    int Pending() const { return pending_; }
    int Count() const { return static_cast<int>(choices_.size()); }
    // Frees the clips of every choice and forgets the one waiting: the screen is going.
    void ReleaseAll();

  private:
    void StartPending();

    std::vector<std::vector<std::string>> choices_;
    Start start_;
    int pending_ = -1;
    std::shared_ptr<const Engine::AsyncOperation> decode_;
};

// The per-choice clip names of a view whose choices each have N numbered sounds:
// "<prefix><choice>_<n>" for choices 1 to `choices` and n 1 to N.
template <std::size_t N>
std::vector<std::array<std::string, N>> NumberedClips(const std::string& prefix, int choices) {
    std::vector<std::array<std::string, N>> names(static_cast<std::size_t>(choices));
    for (std::size_t j = 0; j < names.size(); ++j)
        for (std::size_t k = 0; k < N; ++k)
            names[j][k] = prefix + std::to_string(j + 1) + "_" + std::to_string(k + 1);
    return names;
}

// Those names as a clip set takes its choices.
template <std::size_t N>
std::vector<std::vector<std::string>> ClipChoices(
    const std::vector<std::array<std::string, N>>& names) {
    std::vector<std::vector<std::string>> choices;
    for (const auto& n : names)
        choices.emplace_back(n.begin(), n.end());
    return choices;
}

// What such a view decodes while it loads: the chosen choice's clips and the back button's tap.
template <std::size_t N>
std::vector<std::string> ChosenClipsAndTouch(const std::array<std::string, N>& chosen) {
    std::vector<std::string> clips(chosen.begin(), chosen.end());
    clips.push_back("sound_touch");
    return clips;
}

}  // namespace Game::Main::View
