/*
 * Switches between sets of sounds while keeping the old one until the new one is decoded. Choose
 * starts a ready choice at once and otherwise leaves its index in pending_ for Poll; both paths
 * end in StartPending.
 */
#include "views/ClipSet.h"

#include <utility>

#include "platform/device/Log.h"
#include "services/AudioManager.h"

namespace Game::Main::View {

ClipSet::ClipSet(std::vector<std::vector<std::string>> choices, Start start)
    : choices_(std::move(choices)), start_(std::move(start)) {}

bool ClipSet::Choose(int choice) {
    if (choice < 0 || choice >= Count()) {
        // Logged counting from 1: index 3 of three choices reads "no choice 4 of 3".
        Engine::Log::Error("clip set: there is no choice " + std::to_string(choice + 1) + " of " +
                           std::to_string(Count()));
        return false;
    }
    decode_ =
        Manager::AudioManager::Instance().PreloadClips(choices_[static_cast<std::size_t>(choice)]);
    pending_ = choice;
    if (decode_ && !decode_->IsDone()) return false;
    StartPending();
    return true;
}

void ClipSet::Poll() {
    if (pending_ >= 0 && (!decode_ || decode_->IsDone())) StartPending();
}

void ClipSet::StartPending() {
    // Taken and cleared before the callback runs, so a Choose made inside it is not overwritten
    // afterwards.
    int chosen = pending_;
    pending_ = -1;
    decode_.reset();
    if (start_) start_(chosen);
    Manager::AudioManager& audio = Manager::AudioManager::Instance();
    for (int i = 0; i < Count(); ++i)
        if (i != chosen)
            for (const std::string& clip : choices_[static_cast<std::size_t>(i)])
                audio.ReleaseClip(clip);
}

void ClipSet::ReleaseAll() {
    pending_ = -1;
    decode_.reset();
    // Nothing is left to free when the audio manager no longer exists.
    if (!Manager::AudioManager::HasInstance()) return;
    for (const auto& choice : choices_)
        for (const std::string& clip : choice)
            Manager::AudioManager::Instance().ReleaseClip(clip);
}

}  // namespace Game::Main::View
