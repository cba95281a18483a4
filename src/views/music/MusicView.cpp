/*
 * Runs a touch keyboard over a looping choice of scene and song, where holding keys controls
 * volume and animation rather than starting sounds from the beginning. BeforeTouchPoll zeroes the
 * key counter, the touch handlers raise it, and AfterTouchPoll turns it into play state, key
 * pictures and volume, so the three must run in that order each frame. Choosing a song resets the
 * same play state and volume.
 */
#include "views/music/MusicView.h"

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/Scene.h"
#include "services/LayerConst.h"
#include "utils/KivTransform.h"
#include "views/anim/ViewAnim.h"

namespace Game::Main::View {

using Game::Kiv::KivTransform;

namespace {

// Key positions: white keys 1.25 apart, black ones halfway between two, a little higher and in
// front.
constexpr float kKeyGap = 1.25f;
constexpr float kWhiteX = -12.45f;
constexpr float kWhiteY = -3.46f;
constexpr float kBlackX = -11.825f;
constexpr float kBlackY = -2.78f;
constexpr float kBlackZ = -0.1f;

}  // namespace

// A song not decoded yet decodes on the cache's worker and starts when it is ready, a few
// frames later; it is silent until a key is touched anyway, so nothing is lost but no frame
// stalls.
MusicView::MusicView(Controller::SceneController* clr)
    : MusicActivity(clr, "MusicView"),
      songs(
          [] {
              // One single-clip set per song, in the order of musics, so a choice's index is valid
              // for both the sets and the callback below.
              std::vector<std::vector<std::string>> sets;
              for (const char* song : musics)
                  sets.push_back({song});
              return sets;
          }(),
          [](int song) {
              Manager::AudioManager::Instance().PlayMusic(musics[static_cast<std::size_t>(song)]);
          }) {}

std::vector<std::string> MusicView::Clips() const {
    return {musics[static_cast<std::size_t>(selectMusicIndex)], "sound_touch"};
}

void MusicView::InitGame() {
    if (!MakePanelHidePrefabs(panel)) return;

    keyBG = TakeOutToScene("Prefabs/KeyBG", {0.0f, -3.6f, 1.0f});
    PlaceScenes(Anim::ViewAnim::Kind::Music, MUSIC_NUM, bgs, anims);
    // 21 white keys plus the 15 black ones that PlaceKeys produces.
    btns.reserve(36);
    PlaceKeys(RequireChild("Prefabs/BtnWhite"), false);
    PlaceKeys(RequireChild("Prefabs/BtnBlack"), true);

    InitSelectors("BtnMusic", MUSIC_NUM, musicBtns, [this](int k) { SetSelectMusic(k); });
}

void MusicView::PlaceKeys(Engine::Transform* templ, bool black) {
    if (!templ) return;
    auto place = [&](float x, float y, float z) {
        Engine::SceneObject* copy =
            Engine::SceneObject::Instantiate(*templ->sceneObject(), panel.Get());
        copy->SetLayer(Game::Const::LayerConst::TOUCH_ITEM);
        KivTransform::SetLocalScaleXYZ(copy->transform(), 1, 1, 1);
        KivTransform::SetXYZ(copy->transform(), x, y, z);
        btns.emplace_back(copy->transform());
    };
    if (!black) {
        for (int i = 0; i < WHITE_NUM; ++i)
            place(kKeyGap * static_cast<float>(i) + kWhiteX, kWhiteY, 0.0f);
        return;
    }
    // Runs of three and two black keys, a gap between runs, as on a piano.
    int c = 0;
    // With 21 steps, i = 0, 1, 2 place keys, 3 is skipped, 4 and 5 place keys, 6 is skipped, and
    // the pattern repeats from 7: three rounds of five make 15. A skipped step still advances i,
    // which leaves the gap.
    bool longRun = true;
    for (int i = 0; i < WHITE_NUM; ++i) {
        if ((longRun && c >= 3) || (!longRun && c >= 2)) {
            c = 0;
            longRun = !longRun;
            continue;
        }
        // For i = 4 this gives x = -6.825, midway between white keys 4 (-7.45) and 5 (-6.2).
        place(kKeyGap * static_cast<float>(i) + kBlackX, kBlackY, kBlackZ);
        ++c;
    }
}

void MusicView::InitEffect() {
    InitMusicEffects(true);
}

void MusicView::SetSelectMusic(int val) {
    if (val < 0 || val >= MUSIC_NUM) {
        Engine::Log::Error("view MusicView: there is no song " + std::to_string(val + 1));
        return;
    }
    selectMusicIndex = val;
    curAnim = ShowScene(val, bgs, anims, musicBtns);
    SetMusicVolume(0.0f);
    // curAnim is already the new scene here, so that is the one told to stand still until a key is
    // touched.
    IsPlayMusic(false);
    if (curAnim) curAnim->InitAnim();
    // Not the previous song going on under the new scene while this one decodes.
    if (!songs.Choose(val)) Manager::AudioManager::Instance().StopMusic();
}

void MusicView::IsPlayMusic(bool val) {
    isPlayMusic = val;
    if (curAnim) curAnim->IsPlaying(val);
}

void MusicView::SetMusicVolume(float val) {
    musicVolume = val;
    Manager::AudioManager::Instance().SetMusicVolume(val);
}

void MusicView::BeforeTouchPoll() {
    songs.Poll();
    ForgetFingersOnButtons();
    // Starts from zero each frame, so a finger that is no longer reported stops counting by
    // itself.
    touchBtnCounter = 0;
}

void MusicView::AfterTouchPoll() {
    float dt = Engine::Time::frameTime();
    if (isTouched && touchBtnCounter > 0) {
        if (!isPlayMusic) {
            IsPlayMusic(true);
            untouchTimer = 0.0f;
        }
        isResetBtns = false;
        UpdateTouchBtn();
    } else {
        if (isPlayMusic) {
            // The timer is cleared only when a spell starts, so pauses add up: 1.2 s and later 0.8
            // s without a key end it.
            untouchTimer += dt;
            if (untouchTimer >= kUntouchTime) IsPlayMusic(false);
        }
        // The flag limits the redraw to the first frame without a key touch; the next touch clears
        // it.
        if (!isResetBtns) {
            isResetBtns = true;
            ResetTouchBtn();
        }
    }
    // The step is scaled by frame time and clamped: from 0.9, a 0.05 s frame adds 0.2 and stops at
    // 1.0.
    if (isPlayMusic && musicVolume < 1.0f)
        SetMusicVolume(std::min(1.0f, musicVolume + kVolumeUp * dt));
    else if (!isPlayMusic && musicVolume > 0.0f)
        SetMusicVolume(std::max(0.0f, musicVolume - kVolumeDown * dt));
}

void MusicView::TouchDown(const Engine::Touch& t) {
    TouchEventData* r = PressRecord(t);
    if (!r || r->isTouchUI) return;
    CheckTouchBtn(*r);
    UpdateTouchCounter(*r);
    ShowTouchEfc(*r);
}

void MusicView::TouchMove(const Engine::Touch& t) {
    TouchEventData* r = MoveRecord(t);
    if (!r) return;
    if (r->isTouchUI) return;
    CheckTouchBtn(*r);
    UpdateTouchCounter(*r);
    // A finger that changed target skips the wait and shows its effect at once; one that stays
    // must first collect its repeat interval.
    if (!r->isTouchDifBtn) {
        r->efcTimer += Engine::Time::frameTime();
        if (r->efcTimer < (r->touchBtn ? kNoteRepeat : kFireworksRepeat)) return;
        r->efcTimer = 0.0f;
    }
    ShowTouchEfc(*r);
}

void MusicView::TouchUp(const Engine::Touch& t) {
    TouchEventData* r = Served(t);
    if (!r) return;
    // lastTouchBtn is left alone, so the record still knows the last target after the finger
    // lifts.
    r->touchBtn = nullptr;
    r->isTouchUI = false;
}

void MusicView::UpdateTouchCounter(const TouchEventData& r) {
    // Counts events, not distinct keys: two fingers on one key add 2. AfterTouchPoll only asks
    // whether the total is above zero.
    if (r.touchBtn) ++touchBtnCounter;
}

void MusicView::ResetTouchBtn() {
    for (MusicButton& b : btns)
        b.IsDown(false);
}

void MusicView::UpdateTouchBtn() {
    DrawButtonsUnderFingers(btns);
}

void MusicView::Destroy() {
    CommonView::Destroy();
    // Fading out only lowers the volume while the song runs on, so it has to be stopped
    // explicitly.
    Manager::AudioManager::Instance().StopMusic();
    bgs.clear();
    anims.clear();
    curAnim = nullptr;
    btns.clear();
}

}  // namespace Game::Main::View
