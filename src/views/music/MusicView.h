#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Touch.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "views/ClipSet.h"
#include "views/CommonView.h"
#include "views/music/MusicActivity.h"

namespace Game::Main::View {

namespace Anim {
class ViewAnim;
}

// The song keyboard: 36 keys under one of six song scenes. The chosen song runs silently and is
// heard, and its scene moves, only while fingers hold keys; two seconds of no key at all (added
// up over the spell) let it fade out again, its position still running.
// Six fingers play the keyboard: ids 0 to 5.
inline constexpr int kMusicViewMaxFinger = 5;

class MusicView
    : public MusicActivity<MusicView, CommonView, MusicTouchEventData, kMusicViewMaxFinger> {
  public:
    static constexpr int MUSIC_NUM = 6;
    static constexpr int WHITE_NUM = 21;
    // Seconds without a key touch that end the playing spell.
    static constexpr float kUntouchTime = 2.0f;
    // Volume per second: up to full in a quarter second, down to silence in one.
    static constexpr float kVolumeUp = 4.0f;
    static constexpr float kVolumeDown = 1.0f;
    // Repeat intervals of a finger that stays: on a key, and on the scene.
    static constexpr float kNoteRepeat = 0.3f;
    static constexpr float kFireworksRepeat = 0.01f;
    static constexpr std::array<const char*, MUSIC_NUM> musics = {"music_music_1", "music_music_2",
                                                                  "music_music_3", "music_music_4",
                                                                  "music_music_5", "music_music_6"};

    explicit MusicView(Controller::SceneController* clr);

    void Destroy() override;

    void TouchDown(const Engine::Touch& t);
    void TouchMove(const Engine::Touch& t);
    void TouchUp(const Engine::Touch& t);
    void BeforeTouchPoll() override;
    void AfterTouchPoll() override;

    // The loading steps of the shared shape.
    void InitGame();
    void InitEffect() override;
    void SelectChoice() override { SetSelectMusic(selectMusicIndex); }

    void SetSelectMusic(int val);

    // Finger events this frame that landed on a key.
    int touchBtnCounter = 0;
    bool isPlayMusic = false;
    // Every key has been drawn up since the last key touch.
    bool isResetBtns = false;
    float untouchTimer = 0.0f;
    float musicVolume = 0.0f;
    int selectMusicIndex = 0;

    Engine::Ref<Engine::Transform> panel;
    Engine::Ref<Engine::Transform> keyBG;
    std::vector<Engine::Ref<Engine::Transform>> bgs;
    // Null where a scene could not get its animation set.
    std::vector<Engine::Ref<Anim::ViewAnim>> anims;
    Engine::Ref<Anim::ViewAnim> curAnim;
    // The 21 white keys left to right, then the 15 black ones.
    std::vector<MusicButton> btns;
    std::vector<Engine::Ref<Engine::Transform>> musicBtns;
    // One song per choice: each decodes to tens of megabytes, so only the chosen one is kept.
    ClipSet songs;

  protected:
    std::vector<std::string> Clips() const override;

  private:
    void IsPlayMusic(bool val);
    void SetMusicVolume(float val);
    void UpdateTouchCounter(const TouchEventData& r);
    void ResetTouchBtn();
    void UpdateTouchBtn();
    void PlaceKeys(Engine::Transform* templ, bool black);
};

}  // namespace Game::Main::View
