#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/input/Touch.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "views/ClipSet.h"
#include "views/CommonView.h"
#include "views/TouchInput.h"
#include "views/music/MusicActivity.h"
#include "views/music/MusicTouch.h"

namespace Game::Main::View {

namespace Anim {
class ViewAnim;
}

// One finger of a sound board. A button press is remembered until the finger lifts, so the
// sound plays only when it lifts over the button it went down on.
struct SoundTouchEventData : TouchRecord {
    using TouchRecord::TouchRecord;

    // The button under the finger when it went down; null on the scene or the UI.
    Engine::Ref<Engine::Transform> downTouchBtn;
    // The button under the finger this frame; null off the buttons or without an event.
    Engine::Ref<Engine::Transform> touchBtn;
    // The finger went down on the UI; the scene ignores it until it is lifted.
    bool isTouchUI = false;
    // Where effects go: the finger on the UI camera's world plane.
    Engine::Vec2 touchUIPoint;
    // Seconds since the finger's last firework.
    float efcTimer = 0.0f;

    void Reset() {
        touchBtn = nullptr;
        efcTimer = 0.0f;
    }
};

// A round sound button: drawn up or pressed as a MusicButton, with one icon per board.
struct SoundButton : MusicButton {
    static constexpr int ICON_NUM = 10;

    explicit SoundButton(Engine::Transform* obj);

    // Shows icons[k] exactly when k == index.
    void SetIconIndex(int index);

    std::array<Engine::Ref<Engine::Transform>, ICON_NUM> icons;
};

// The sound boards: six themed scenes, each always moving while it is shown, over ten push
// buttons whose pictures and sounds belong to the chosen board. A button sounds when the finger
// that pressed it lifts over it; a finger that went down on the scene leaves fireworks and
// presses nothing. Twelve fingers play.
class SoundView : public MusicActivity<SoundView, CommonView, SoundTouchEventData> {
  public:
    static constexpr int SOUND_NUM = 6;
    static constexpr int BTN_NUM = 10;
    static constexpr const char* efcFireworksName = MusicEffects::efcFireworksName;
    // Seconds between fireworks of a finger on the scene: every frame at usual rates.
    static constexpr float kFireworksRepeat = 0.01f;

    using SoundNames = std::array<std::string, BTN_NUM>;

    explicit SoundView(Controller::SceneController* clr);

    void Destroy() override;

    void TouchDown(const Engine::Touch& t);
    void TouchMove(const Engine::Touch& t);
    void TouchUp(const Engine::Touch& t);
    void BeforeTouchPoll() override;
    void AfterTouchPoll() override;

    // The loading steps of the shared shape.
    void InitGame();
    void InitEffect() override;
    void SelectChoice() override { SetSelectSound(selectSoundIndex); }

    void SetSelectSound(int val);

    int selectSoundIndex = 0;

    Engine::Ref<Engine::Transform> panel;
    Engine::Ref<Engine::Transform> btnBG;
    // Index = board; a scene missing from the layout is null.
    std::vector<Engine::Ref<Engine::Transform>> bgs;
    // Index = board, aligned with bgs: null where a scene could not get its animation set.
    std::vector<Engine::Ref<Anim::ViewAnim>> anims;
    Engine::Ref<Anim::ViewAnim> curAnim;
    // The sound buttons in the order of their numbers, 1 to 10.
    std::vector<SoundButton> btns;
    // Index = board: the selector buttons.
    std::vector<Engine::Ref<Engine::Transform>> soundBtns;
    // Index = board: "sound_<board>_<button>" for its ten buttons.
    std::vector<SoundNames> soundNames;
    // The chosen board's entry of soundNames; null before the first choice.
    const SoundNames* curSoundNames = nullptr;
    // The chosen board's ten sounds are kept decoded, the others freed.
    ClipSet sounds;

  protected:
    std::vector<std::string> Clips() const override;

  private:
    void PlaceButtons();
    void DrawButtons();
};

}  // namespace Game::Main::View
