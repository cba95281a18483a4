#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/input/Touch.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "views/ClipSet.h"
#include "views/CommonView.h"
#include "views/music/MusicActivity.h"
#include "views/music/MusicTouch.h"

namespace Engine {
class SkeletonAnimation;
}

namespace Game::Main::View {

// One finger of the instrument row. A press starts afresh: it forgets the button of its last
// press too, so landing on a button always counts as entering it.
struct InstrumentTouchEventData : MusicTouchEventData {
    using MusicTouchEventData::MusicTouchEventData;

    void Reset() {
        MusicTouchEventData::Reset();
        lastTouchBtn = nullptr;
    }
};

// The instruments: nine players, one shown at a time above ten note buttons. A finger entering
// a button sounds that button's note of the chosen instrument, bursts over it and makes an idle
// player strike a pose; off the buttons it leaves a fireworks trail. Twelve fingers play.
class InstrumentView : public MusicActivity<InstrumentView, CommonView, InstrumentTouchEventData> {
  public:
    using InstrumentButton = MusicButton;
    static constexpr int INSTRUMENT_NUM = 9;
    static constexpr int BTN_NUM = 10;
    static constexpr int NOTE_NUM = MusicEffects::NOTE_NUM;
    static constexpr const char* efcFireworksName = MusicEffects::efcFireworksName;
    static constexpr const char* efcNoteName = MusicEffects::efcNoteName;
    static constexpr const char* standbyAnimName = "standby";
    static constexpr const char* poseAnimName = "pose";
    // Seconds between fireworks of a finger off the buttons: every frame at usual rates.
    static constexpr float kFireworksRepeat = 0.01f;
    static constexpr std::array<int, INSTRUMENT_NUM> standbyNums = {1, 1, 1, 2, 2, 1, 1, 1, 1};
    static constexpr std::array<int, INSTRUMENT_NUM> poseNums = {3, 3, 3, 4, 3, 3, 3, 3, 4};
    // The most idles and poses any player has: the names made once cover them.
    static constexpr int kMaxStandby = 2;
    static constexpr int kMaxPose = 4;

    using NoteNames = std::array<std::string, BTN_NUM>;

    explicit InstrumentView(Controller::SceneController* clr);

    void Destroy() override;

    void TouchDown(const Engine::Touch& t);
    void TouchMove(const Engine::Touch& t);
    void TouchUp(const Engine::Touch& t);
    void BeforeTouchPoll() override;
    void AfterTouchPoll() override;

    // The loading steps of the shared shape.
    void InitGame();
    void InitEffect() override;
    void SelectChoice() override { SetSelectInstrument(selectInstrumentIndex); }

    void SetSelectInstrument(int val);

    // "standby" or "pose" with a variant number, made once: a pose starts in a touch.
    static const std::string& StandbyName(int num);
    static const std::string& PoseName(int num);

    int selectInstrumentIndex = 0;
    int standbyNum = 1;
    int poseNum = 1;

    Engine::Ref<Engine::Transform> panel;
    Engine::Ref<Engine::Transform> bg;
    Engine::Ref<Engine::Transform> btnBG;
    // Index = instrument; a holder missing from the layout is null.
    std::vector<Engine::Ref<Engine::Transform>> animObjs;
    // Index = instrument, aligned with animObjs: null where the holder's "Anim" has no skeletal
    // animation. Choosing such an instrument shows its empty holder; its notes still play.
    std::vector<Engine::Ref<Engine::SkeletonAnimation>> anims;
    Engine::Ref<Engine::SkeletonAnimation> curAnim;
    // The ten note buttons, left to right.
    std::vector<InstrumentButton> btns;
    std::vector<Engine::Ref<Engine::Transform>> instrumentBtns;
    // Index = instrument: "sound_ins_<instrument>_<note>" for its ten notes.
    std::vector<NoteNames> soundNames;
    // The chosen instrument's entry of soundNames; null before the first choice.
    const NoteNames* curSoundNames = nullptr;
    // The chosen instrument's ten notes are kept decoded, the others freed.
    ClipSet notes;

  protected:
    std::vector<std::string> Clips() const override;

  private:
    void PlayTouchSound(const TouchEventData& r);
    void PlayStandbyAnim();
    void PlayPoseAnim(int num);
    void PlaceButtons();
    void PlaceFigures();
};

}  // namespace Game::Main::View
